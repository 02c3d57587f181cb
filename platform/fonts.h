// The seam to the system's fonts: make one at a DPI, measure it, release it.
// The Win32 side does it with GDI; tests count what was made and released.
#pragma once

#include <string_view>

namespace marrowkit {

// A font as the window asks for it: a face and a size in hundredths of a point.
struct FontSpec {
  std::wstring_view face;
  int centiPoints;
};

// What the window learns about a font from the system: the text metrics and
// the width of `scaleLetters` drawn in it.
struct FontMetrics {
  int averageCharWidth = 0;  // tmAveCharWidth
  int height = 0;            // tmHeight
  // The TMPF_FIXED_PITCH bit of tmPitchAndFamily, which, against its name,
  // is set for a font of variable pitch.
  bool variablePitch = false;
  int letterExtent = 0;  // width of scaleLetters in pixels
};
inline constexpr std::wstring_view scaleLetters =
    L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";

class FontMaker {
 public:
  using Font = void*;  // an HFONT on Windows
  virtual ~FontMaker() = default;

  // Called by the window's fonts at start and on each change of DPI: the
  // font of `spec` at `dpi`, owned by the caller until release(); nullptr
  // when it could not be made (the window then lays out at design scale).
  virtual Font make(const FontSpec& spec, int dpi) = 0;
  // Called right after make(): the metrics of a font that make() returned and
  // that is not yet released. Changes nothing.
  virtual FontMetrics measure(Font font) = 0;
  // Called once per font that make() returned, when no control holds it any
  // more: gives it back. The font may not be used after.
  virtual void release(Font font) = 0;
};

}  // namespace marrowkit
