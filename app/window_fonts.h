// The window's fonts at its current DPI: made and measured through a small
// seam, handed to the controls, and released once no control holds them.
#pragma once

#include <utility>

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

  // Makes the fonts for `dpi`, hands them to the controls, then releases the
  // fonts of the DPI before.
  void applyDpi(int dpi, Controls& controls);

  // The dialog font's cell at another DPI, from a font made for the question
  // and released before the answer.
  scaling::CharCell cellAt(int dpi);

  int dpi() const { return dpi_; }
  Font dialog() const { return dialog_.get(); }
  Font status() const { return status_.get(); }
  const FontMetrics& metrics() const { return metrics_; }
  scaling::Scale scale() const { return scaling::fontScale(metrics_); }
  scaling::CharCell cell() const { return scaling::charCell(metrics_); }

 private:
  // One font that the maker made, given back to it when its owner goes.
  class OwnedFont {
   public:
    OwnedFont(FontMaker& maker, Font font) : maker_(maker), font_(font) {}
    OwnedFont(const OwnedFont&) = delete;
    OwnedFont& operator=(const OwnedFont&) = delete;
    ~OwnedFont() { reset(nullptr); }
    Font get() const { return font_; }
    // Holds `font` from here on; the font held before is given back first.
    void reset(Font font) {
      if (font_) maker_.release(font_);
      font_ = font;
    }
    void swap(OwnedFont& other) { std::swap(font_, other.font_); }

   private:
    FontMaker& maker_;
    Font font_;
  };

  FontMaker& maker_;
  int dpi_ = 0;
  // Given back in the reverse order: the dialog font before the status font.
  OwnedFont status_{maker_, nullptr};
  OwnedFont dialog_{maker_, nullptr};
  FontMetrics metrics_;
};

}  // namespace marrowkit
