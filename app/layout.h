// The main window as data: every control with its place, size and text at
// the design scale, the lists' items with their hover help, and the rules that
// turn a pointer position or a click into what the window shows or does. The
// Win32 window builds itself from these tables.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "app/control_ids.h"
#include "platform/fonts.h"
#include "platform/window.h"

namespace marrowkit::layout {

enum class Kind {
  label,         // STATIC, default font and colours
  statusLabel,   // the status line: Verdana 8 pt, caption colours, centred
  helpLabel,     // the hover help: border, Info background, centred, wraps
  edit,          // one-line EDIT
  readOnlyEdit,  // player_box: read-only, centred, ScrollBar background
  button,
  tabControl,
  page,          // one per tab; placed over the tab's display area
  checkedList,   // owner-drawn LISTBOX with a check mark per item
  trackBar,
  panel,         // bordered WhiteSmoke STATIC holding a spawn box and button
};

struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

struct Control {
  int id;
  int parent;  // 0: the main window; otherwise the id of a page or panel
  Kind kind;
  Rect rect;   // relative to the parent's client area, design scale
  std::wstring_view text;
  int maxLength = 0;  // typed characters an EDIT accepts; 0: no limit
};

// Design scale: the layout was drawn with a font whose average character
// cell is 6 x 13 pixels.
inline constexpr int designCharWidth = 6;
inline constexpr int designCharHeight = 13;

inline constexpr int clientWidth = 225;
inline constexpr int clientHeight = 406;
inline constexpr Rect minTrackSize{0, 0, 241, 390};     // frame included
inline constexpr Rect maxTrackSize{0, 0, 2415, 3905};   // frame included
inline constexpr int pageClientWidth = 209;
inline constexpr int pageClientHeight = 203;

inline constexpr int pageCount = 4;
inline constexpr std::wstring_view pageTitles[pageCount] = {L"Trainer", L"Editor", L"Time",
                                                            L"Spawning"};
inline constexpr int pageIds[pageCount] = {control_id::tabPage1, control_id::tabPage2,
                                           control_id::tabPage3, control_id::tabPage4};

// Every control in creation order, which is also the keyboard order within
// each parent. Pages come right after the tab control so that the keyboard
// reaches the tab first and then the shown page.
std::span<const Control> controls();
const Control* findControl(int id);

struct TrackBarSettings {
  int id;
  int minimum;
  int maximum;
  int position;
  int tickFrequency;
  int lineSize;  // arrow keys
  int pageSize;  // page keys and a click on the track
};
std::span<const TrackBarSettings> trackBars();

// What a button does when clicked.
struct ButtonAction {
  enum What { editInteger, editFloat, presetTime, spawn } what;
  TextBox box;   // editInteger, editFloat, spawn
  int hour = 0;  // presetTime
};
std::optional<ButtonAction> buttonAction(int id);

// The value and spawn boxes by control id, and back.
std::optional<TextBox> textBoxOf(int id);
int controlOf(TextBox box);
// Whether a text change of this box is filtered as a number (the six Editor boxes).
bool isValueBox(TextBox box);

int listControl(CheckedList list);
std::optional<CheckedList> listOf(int id);
std::span<const std::wstring_view> listItems(CheckedList list);

extern const std::wstring_view welcomeText;
extern const std::wstring_view hourScale;
extern const std::wstring_view creditText;

// Hover help: what the list selects and what the help panel shows when the
// pointer is over item `item` (-1: over no item).
struct Hover {
  int selection;  // -1: no selection
  std::wstring_view help;
};
Hover hoverHelp(CheckedList list, int item);

// Decodes the answer of LB_ITEMFROMPOINT: the low word is the nearest item,
// a nonzero high word means the point lies outside every item.
int itemUnderPointer(std::uint32_t itemFromPoint, int itemCount);

// Windows Forms' font autoscaling: the layout scales by the current font's
// average character cell over the design cell, each axis on its own.
struct Scale {
  double x = 1.0;
  double y = 1.0;
};
Scale fontScale(int averageCharWidth, int charHeight);
Rect scaled(const Rect& rect, Scale scale);

using marrowkit::FontMetrics;
using marrowkit::scaleLetters;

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

// The window's two fonts: the toolkit's default for every control, and the
// status line's own.
using marrowkit::FontSpec;
inline constexpr FontSpec dialogFont{L"Microsoft Sans Serif", 825};
inline constexpr FontSpec statusFont{L"Verdana", 800};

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

}  // namespace marrowkit::layout
