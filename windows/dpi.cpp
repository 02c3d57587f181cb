// The window across DPIs: the DPI it starts at, the frame around a client
// area at a DPI, the answer to WM_GETDPISCALEDSIZE and the change itself.
#include "windows/form1.h"

#include <optional>

#include "windows/system_dll.h"
#include "windows/system_dpi.h"

namespace marrowkit {

namespace {

// The per-monitor DPI functions came with Windows 10; on older systems the
// window lives at the system DPI.
template <class Function>
Function user32Function(const char* name) {
  return win32::moduleFunction<Function>(GetModuleHandleW(L"user32.dll"), name);
}

}  // namespace

int win32::systemDpi() {
  const ScreenDc screen(GetDC(nullptr));
  const int dpi = GetDeviceCaps(screen.get(), LOGPIXELSY);
  return dpi > 0 ? dpi : USER_DEFAULT_SCREEN_DPI;
}

// The DPI of the monitor the window is on (Windows 10 and later), or the screen's.
int Form1::windowDpi() const {
  using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
  static const auto getDpiForWindow = user32Function<GetDpiForWindowFn>("GetDpiForWindow");
  const UINT dpi = getDpiForWindow ? getDpiForWindow(hwnd_) : 0;
  return dpi > 0 ? static_cast<int>(dpi) : win32::systemDpi();
}

// ---------------------------------------------------------------- the change

void Form1::applyDpi(int dpi) { fonts_.applyDpi(dpi, *this); }

// The window rectangle, frame included, around a client area of this size at
// a DPI.
RECT Form1::frameFor(int width, int height, int dpi) const {
  using AdjustForDpiFn = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
  static const auto adjustForDpi = user32Function<AdjustForDpiFn>("AdjustWindowRectExForDpi");
  RECT frame{0, 0, width, height};
  if (!adjustForDpi || !adjustForDpi(&frame, style, FALSE, exStyle, static_cast<UINT>(dpi))) {
    AdjustWindowRectEx(&frame, style, FALSE, exStyle);
  }
  return frame;
}

void Form1::layOut() {
  for (const auto& c : layout::controls()) {
    // placePages puts the pages over the tab; a page not built yet is built at the new scale.
    if (c.kind == layout::Kind::page || !control(c.id)) continue;
    const layout::Rect r = scaling::scaled(c.rect, fonts_.scale());
    SetWindowPos(control(c.id), nullptr, r.x, r.y, r.width, r.height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    if (layout::listOf(c.id)) {
      SendMessageW(control(c.id), LB_SETITEMHEIGHT, 0, scaling::listItemHeight(fonts_.metrics()));
    }
  }
  placePages();
  RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// The window moved to a monitor of another DPI (or that monitor's scale
// changed): the suggested rectangle is where Windows wants it, and the
// controls follow the font at the new DPI as they did at start.
void Form1::onDpiChanged(int dpi, const RECT& suggested) {
  applyDpi(dpi);
  // The limits of sizing by hand must not trim the rectangle Windows chose.
  takingSuggestedRect_ = true;
  SetWindowPos(hwnd_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
               suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
  takingSuggestedRect_ = false;
  layOut();
}

// Windows asks before it suggests a rectangle for a new DPI, handing in the
// size the window is about to have, which a drag across monitors or a
// SetWindowPos may have changed from its present one. The answer is the
// window that gives that size's client area, in proportion to the layout, in
// the font at the new DPI, so that the rectangle then suggested fits the
// layout exactly. No answer where that font cannot be made: Windows' own size
// then stands, rather than one for the design scale.
bool Form1::onGetDpiScaledSize(int dpi, SIZE& size) {
  if (dpi <= 0) return false;
  // The client area is the pending size less its frame at the DPI the window
  // is laid out for; Windows draws the frame at that DPI, Wine at the
  // system's whatever it was told, and so the answer stays the layout's under both.
  const RECT frameNow = frameFor(0, 0, fonts_.dpi());
  const RECT frame = frameFor(0, 0, dpi);
  const std::optional<scaling::Size> window = scaling::dpiScaledWindowSize(
      {size.cx, size.cy}, {frameNow.right - frameNow.left, frameNow.bottom - frameNow.top}, fonts_.cell(),
      fonts_.cellAt(dpi), {frame.right - frame.left, frame.bottom - frame.top});
  if (!window) return false;
  size.cx = window->width;
  size.cy = window->height;
  return true;
}

}  // namespace marrowkit
