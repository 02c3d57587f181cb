#include "app/window_fonts.h"

namespace marrowkit {

void WindowFonts::applyDpi(int dpi, Controls& controls) {
  // The fonts of the DPI before go at the end, once no control holds them,
  // the dialog font first.
  OwnedFont oldStatus(maker_, nullptr);
  OwnedFont oldDialog(maker_, nullptr);
  oldDialog.swap(dialog_);
  oldStatus.swap(status_);
  dpi_ = dpi;
  dialog_.reset(maker_.make(layout::dialogFont, dpi));
  status_.reset(maker_.make(layout::statusFont, dpi));
  metrics_ = dialog_.get() ? maker_.measure(dialog_.get()) : FontMetrics{};
  controls.useFonts(dialog_.get(), status_.get());
}

scaling::CharCell WindowFonts::cellAt(int dpi) {
  if (dpi == dpi_ && dialog_.get()) return cell();
  const OwnedFont font(maker_, maker_.make(layout::dialogFont, dpi));
  if (!font.get()) return {};
  return scaling::charCell(maker_.measure(font.get()));
}

}  // namespace marrowkit
