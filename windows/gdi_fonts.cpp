#include "windows/gdi_fonts.h"

#include <string>

#include "app/layout.h"
#include "app/scaling.h"
#include "windows/unique_any.h"

namespace marrowkit::win32 {

FontMaker::Font GdiFonts::make(const FontSpec& spec, int dpi) {
  LOGFONTW font{};
  font.lfHeight = -scaling::fontPixelHeight(spec.centiPoints, dpi);
  font.lfWeight = FW_NORMAL;
  font.lfCharSet = DEFAULT_CHARSET;
  font.lfQuality = DEFAULT_QUALITY;
  const std::wstring face(spec.face);
  lstrcpynW(font.lfFaceName, face.c_str(), LF_FACESIZE);
  return CreateFontIndirectW(&font);
}

// What the window's scale is taken from: the text metrics of the font and the
// width of the letters that the toolkit measures a font by.
FontMetrics GdiFonts::measure(Font font) {
  FontMetrics metrics;
  const ScreenDc screen(GetDC(nullptr));
  HGDIOBJ old = SelectObject(screen.get(), hfont(font));
  TEXTMETRICW text{};
  if (GetTextMetricsW(screen.get(), &text)) {
    metrics.averageCharWidth = text.tmAveCharWidth;
    metrics.height = text.tmHeight;
    metrics.variablePitch = (text.tmPitchAndFamily & TMPF_FIXED_PITCH) != 0;
  }
  const std::wstring letters(scaleLetters);
  SIZE extent{};
  if (GetTextExtentPoint32W(screen.get(), letters.c_str(), static_cast<int>(letters.size()), &extent)) {
    metrics.letterExtent = extent.cx;
  }
  SelectObject(screen.get(), old);
  return metrics;
}

void GdiFonts::release(Font font) { DeleteObject(hfont(font)); }

}  // namespace marrowkit::win32
