#include "windows/waiting_window.h"

#include "windows/resource_ids.h"
#include "windows/system_dpi.h"
#include "windows/window_procs.h"

namespace marrowkit::win32 {

namespace {

constexpr wchar_t waitingClass[] = L"MarrowkitWaiting";
constexpr UINT_PTR pauseTimerId = 1;
constexpr int textId = 1;
constexpr int quitButtonId = 2;

}  // namespace

// Not the main window and not its title: "Marrowkit v3.05b1" is looked up by
// exact title, and must name the window of a trainer that is attached. The
// taskbar shows "Marrowkit".
void WaitingWindow::show() {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = win32::windowProc<WaitingWindow, &WaitingWindow::onMessage>;
  windowClass.hInstance = instance_;
  windowClass.hIcon = LoadIconW(instance_, MAKEINTRESOURCEW(iconGroup));
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  windowClass.lpszClassName = waitingClass;
  RegisterClassExW(&windowClass);

  const int dpi = systemDpi();

  // A small window in the corner above the taskbar, in front of the others,
  // never activated (WS_EX_NOACTIVATE, shown with SWP_NOACTIVATE) yet on the
  // taskbar (WS_EX_APPWINDOW), so that a player can find it and stop it.
  // Sizes at 96 DPI.
  const auto scaled = [dpi](int x, int y, int width, int height) {
    return RECT{x * dpi / 96, y * dpi / 96, (x + width) * dpi / 96, (y + height) * dpi / 96};
  };
  constexpr DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
  constexpr DWORD exStyle = WS_EX_NOACTIVATE | WS_EX_TOPMOST | WS_EX_APPWINDOW;
  RECT frame = scaled(0, 0, 250, 74);  // the client area
  AdjustWindowRectEx(&frame, style, FALSE, exStyle);
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  RECT work{0, 0, width, height};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const int margin = 16 * dpi / 96;
  hwnd_ = CreateWindowExW(exStyle, waitingClass, L"Marrowkit", style, work.right - width - margin,
                          work.bottom - height - margin, width, height, nullptr, nullptr, instance_, this);
  if (!hwnd_) return;  // the pauses still pass; only the sign is missing

  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof(metrics);
  if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) {
    font_.reset(CreateFontIndirectW(&metrics.lfMessageFont));
  }
  struct Control {
    const wchar_t* className;
    const wchar_t* text;
    DWORD style;
    int id;
    int x, y, width, height;
  };
  constexpr DWORD child = WS_CHILD | WS_VISIBLE;
  static const Control controls[] = {
      {L"STATIC", L"Waiting for Just Cause 2\u2026", child | SS_NOPREFIX, textId, 12, 12, 226, 20},
      {L"BUTTON", L"Quit", child | BS_PUSHBUTTON, quitButtonId, 160, 40, 78, 24},
  };
  for (const Control& c : controls) {
    const RECT r = scaled(c.x, c.y, c.width, c.height);
    HWND made = CreateWindowExW(0, c.className, c.text, c.style, r.left, r.top, r.right - r.left,
                                r.bottom - r.top, hwnd_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(c.id)),
                                instance_, nullptr);
    SendMessageW(made, WM_SETFONT,
                 reinterpret_cast<WPARAM>(font_ ? font_.get() : GetStockObject(DEFAULT_GUI_FONT)), FALSE);
  }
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
  font_.reset();
}

LRESULT WaitingWindow::onMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if ((message == WM_COMMAND && LOWORD(wParam) == quitButtonId) || message == WM_CLOSE) {
    quit_ = true;
    return 0;
  }
  if (message == WM_NCDESTROY) forgetObject(hwnd);
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace marrowkit::win32
