// The font seam on GDI: fonts made with CreateFontIndirect and measured on
// the screen's device context.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "platform/fonts.h"

namespace marrowkit::win32 {

inline HFONT hfont(FontMaker::Font font) { return static_cast<HFONT>(font); }

class GdiFonts final : public FontMaker {
 public:
  Font make(const FontSpec& spec, int dpi) override;
  FontMetrics measure(Font font) override;
  void release(Font font) override;
};

}  // namespace marrowkit::win32
