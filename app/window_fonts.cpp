#include "app/window_fonts.h"

namespace marrowkit {

WindowFonts::~WindowFonts() {
  if (dialog_) maker_.release(dialog_);
  if (status_) maker_.release(status_);
}

void WindowFonts::applyDpi(int dpi, Controls& controls) {
  const Font oldDialog = dialog_;
  const Font oldStatus = status_;
  dpi_ = dpi;
  dialog_ = maker_.make(layout::dialogFont, dpi);
  status_ = maker_.make(layout::statusFont, dpi);
  metrics_ = dialog_ ? maker_.measure(dialog_) : FontMetrics{};
  controls.useFonts(dialog_, status_);
  // Only now that no control holds them any more.
  if (oldDialog) maker_.release(oldDialog);
  if (oldStatus) maker_.release(oldStatus);
}

scaling::CharCell WindowFonts::cellAt(int dpi) {
  if (dpi == dpi_ && dialog_) return cell();
  const Font font = maker_.make(layout::dialogFont, dpi);
  if (!font) return {};
  const scaling::CharCell found = scaling::charCell(maker_.measure(font));
  maker_.release(font);
  return found;
}

}  // namespace marrowkit
