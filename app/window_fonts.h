// The window's fonts at its current DPI: made and measured through a small
// seam, handed to the controls, and released once no control holds them.
#pragma once

#include "app/scaling.h"
#include "platform/fonts.h"

namespace marrowkit {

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
  scaling::CharCell cellAt(int dpi);

  int dpi() const { return dpi_; }
  Font dialog() const { return dialog_; }
  Font status() const { return status_; }
  const FontMetrics& metrics() const { return metrics_; }
  scaling::Scale scale() const { return scaling::fontScale(metrics_); }
  scaling::CharCell cell() const { return scaling::charCell(metrics_); }

 private:
  FontMaker& maker_;
  int dpi_ = 0;
  Font dialog_ = nullptr;
  Font status_ = nullptr;
  FontMetrics metrics_;
};

}  // namespace marrowkit
