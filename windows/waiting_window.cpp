#include "windows/waiting_window.h"

namespace marrowkit::win32 {

namespace {

constexpr wchar_t waitingClass[] = L"MarrowkitWaiting";
constexpr UINT_PTR pauseTimerId = 1;
constexpr int textId = 1;
constexpr int quitButtonId = 2;

// One sign per process: the window procedure finds it here.
WaitingWindow* shown = nullptr;

}  // namespace

// Not the main window and not its title ("Marrowkit v3.05b1" is looked up by
// exact title, also by the launcher script): the taskbar shows "Marrowkit".
void WaitingWindow::show() {
  shown = this;
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = windowProc;
  windowClass.hInstance = instance_;
  windowClass.hIcon = LoadIconW(instance_, MAKEINTRESOURCEW(103));
  windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  windowClass.lpszClassName = waitingClass;
  RegisterClassExW(&windowClass);

  HDC screen = GetDC(nullptr);
  const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
  if (screen) ReleaseDC(nullptr, screen);
  const auto px = [dpi](int v) { return v * dpi / 96; };

  // A small window in the corner above the taskbar, in front of the others,
  // never activated (WS_EX_NOACTIVATE, shown with SWP_NOACTIVATE) yet on the
  // taskbar (WS_EX_APPWINDOW), so that a player can find it and stop it.
  constexpr DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
  constexpr DWORD exStyle = WS_EX_NOACTIVATE | WS_EX_TOPMOST | WS_EX_APPWINDOW;
  RECT frame{0, 0, px(250), px(74)};
  AdjustWindowRectEx(&frame, style, FALSE, exStyle);
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  RECT work{0, 0, width, height};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  hwnd_ = CreateWindowExW(exStyle, waitingClass, L"Marrowkit", style, work.right - width - px(16),
                          work.bottom - height - px(16), width, height, nullptr, nullptr,
                          instance_, nullptr);
  if (!hwnd_) return;  // the pauses still pass; only the sign is missing

  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof(metrics);
  if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) {
    font_ = CreateFontIndirectW(&metrics.lfMessageFont);
  }
  const auto fontParam =
      reinterpret_cast<WPARAM>(font_ ? font_ : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
  HWND text = CreateWindowExW(0, L"STATIC", L"Waiting for Just Cause 2\u2026",
                              WS_CHILD | WS_VISIBLE | SS_NOPREFIX, px(12), px(12), px(226),
                              px(20), hwnd_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(textId)),
                              instance_, nullptr);
  HWND quit = CreateWindowExW(0, L"BUTTON", L"Quit", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON,
                              px(160), px(40), px(78), px(24), hwnd_,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(quitButtonId)),
                              instance_, nullptr);
  SendMessageW(text, WM_SETFONT, fontParam, FALSE);
  SendMessageW(quit, WM_SETFONT, fontParam, FALSE);
  // ShowWindow could take the shortcut's own show command for the first
  // window of the process; this shows it as it is, without activating it.
  SetWindowPos(hwnd_, HWND_TOPMOST, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

bool WaitingWindow::pause(int milliseconds) {
  if (!hwnd_) {
    Sleep(static_cast<DWORD>(milliseconds));
    return true;
  }
  // The window's own timer ends the pause; meanwhile its messages (the Quit
  // button, the close box, painting) are handled.
  SetTimer(hwnd_, pauseTimerId, static_cast<UINT>(milliseconds), nullptr);
  MSG message;
  while (!quit_ && GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (message.message == WM_TIMER && message.hwnd == hwnd_ && message.wParam == pauseTimerId) {
      KillTimer(hwnd_, pauseTimerId);
      return true;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  KillTimer(hwnd_, pauseTimerId);
  return false;
}

void WaitingWindow::hide() {
  if (hwnd_) DestroyWindow(hwnd_);
  hwnd_ = nullptr;
  if (font_) DeleteObject(font_);
  font_ = nullptr;
}

LRESULT CALLBACK WaitingWindow::windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const bool quits = (message == WM_COMMAND && LOWORD(wParam) == quitButtonId) || message == WM_CLOSE;
  if (quits && shown) {
    shown->quit_ = true;
    return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace marrowkit::win32
