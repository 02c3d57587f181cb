// The window's fonts at its current DPI: made and measured through a small
// seam, handed to the controls, and released once no control holds them.
#pragma once

#include "app/layout.h"

namespace marrowkit {

// Makes, measures and releases fonts. The Win32 window does it with GDI;
// tests count what was made and what was released.
class FontMaker {
 public:
  using Font = void*;  // an HFONT on Windows
  virtual ~FontMaker() = default;

  // The font of `spec` at `dpi`; nullptr when it could not be made.
  virtual Font make(const layout::FontSpec& spec, int dpi) = 0;
  virtual layout::FontMetrics measure(Font font) = 0;
  virtual void release(Font font) = 0;
};

class WindowFonts {
 public:
  using Font = FontMaker::Font;
  // Gives every control the font meant for it; called with the new fonts on
  // each change of DPI, before the old ones are released.
  struct Controls {
    virtual ~Controls() = default;
    virtual void useFonts(Font dialog, Font status) = 0;
  };

  explicit WindowFonts(FontMaker& maker) : maker_(maker) {}
  ~WindowFonts();
  WindowFonts(const WindowFonts&) = delete;
  WindowFonts& operator=(const WindowFonts&) = delete;

  // Makes the fonts for `dpi`, hands them to the controls, then releases the
  // fonts of the DPI before.
  void applyDpi(int dpi, Controls& controls);

  // The dialog font's cell at another DPI, from a font made for the question
  // and released before the answer.
  layout::CharCell cellAt(int dpi);

  int dpi() const { return dpi_; }
  Font dialog() const { return dialog_; }
  Font status() const { return status_; }
  const layout::FontMetrics& metrics() const { return metrics_; }
  layout::Scale scale() const { return layout::fontScale(metrics_); }
  layout::CharCell cell() const { return layout::charCell(metrics_); }

 private:
  FontMaker& maker_;
  int dpi_ = 0;
  Font dialog_ = nullptr;
  Font status_ = nullptr;
  layout::FontMetrics metrics_;
};

}  // namespace marrowkit
