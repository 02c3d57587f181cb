// The font and DPI arithmetic of the window: how the toolkit measures a font,
// how the layout scales by it, and what size the window takes on another
// monitor. Pure functions on Windows' numbers; the Win32 side gathers them.
#pragma once

#include <optional>

#include "app/layout.h"
#include "platform/fonts.h"

namespace marrowkit::scaling {

// Design scale: the layout was drawn with a font whose average character
// cell is 6 x 13 pixels.
inline constexpr int designCharWidth = 6;
inline constexpr int designCharHeight = 13;

// Windows Forms' font autoscaling: the layout scales by the current font's
// average character cell over the design cell, each axis on its own.
struct Scale {
  double x = 1.0;
  double y = 1.0;
};
Scale fontScale(int averageCharWidth, int charHeight);
layout::Rect scaled(const layout::Rect& rect, Scale scale);

// The character cell that the toolkit measures a font by. A proportional
// font's width is the letters' average rounded half to even (its Math.Round);
// only a fixed-pitch font is taken at tmAveCharWidth, which for a
// proportional font is often a pixel short of what its text really needs.
struct CharCell {
  int width = 0;
  int height = 0;
};
CharCell charCell(const FontMetrics& metrics);
Scale fontScale(const FontMetrics& metrics);

// The height of an item of a checked list: the font's height and two pixels.
int listItemHeight(const FontMetrics& metrics);

// A font's pixel height (em height, the LOGFONT's negative lfHeight) for a
// size in hundredths of a point at a DPI, rounded as MulDiv rounds.
int fontPixelHeight(int centiPoints, int dpi);

struct Size {
  int width = 0;
  int height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

// The client area that the layout takes with a font of this cell.
Size layoutClientSize(CharCell cell);

// The answer to Windows' question before a move between monitors: the window
// size, frame included, for the new DPI. `pendingWindow` is the size, frame
// included, that the window is about to have at the DPI it is laid out for
// (a drag across monitors or a SetWindowPos may resize it as it moves), and
// `frameNow` its frame (window minus client) there; the layout has cell `from`
// there, and the font at the new DPI has cell `to`, the frame `frameAtNewDpi`.
// This, not Windows' own guess (the window scaled by the ratio of the DPIs),
// is the answer, since font sizes do not follow that ratio. The client area
// keeps its proportion to the layout: a window of the layout's size gets the
// layout's size in the new cell, one the user has sized stays as much larger
// or smaller than the layout. Without a cell at the new DPI (the font could
// not be made) there is no answer, and Windows' own guess stands.
std::optional<Size> dpiScaledWindowSize(Size pendingWindow, Size frameNow, CharCell from, CharCell to,
                                        Size frameAtNewDpi);

}  // namespace marrowkit::scaling
