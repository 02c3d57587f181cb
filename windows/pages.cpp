// The tab's pages: placed over the tab's display area, one shown at a time,
// drawn with the tab's own background; pages and panels hand their children's
// notifications to the window.
#include "windows/form1.h"

#include <commctrl.h>
#include <uxtheme.h>
#include <vsstyle.h>

#include "windows/window_procs.h"

namespace marrowkit {

namespace id = control_id;

// The pages lie over the tab's display area. The tab control's own window
// region leaves that area out, so repainting the tab never paints over the
// shown page.
void Form1::placePages() {
  HWND tab = control(id::tabControl1);
  RECT display{};
  GetClientRect(tab, &display);
  SendMessageW(tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&display));
  const int width = scaleX(layout::pageClientWidth);
  const int height = scaleY(layout::pageClientHeight);
  RECT tabInForm{};
  GetWindowRect(tab, &tabInForm);
  MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT*>(&tabInForm), 2);
  for (int pageId : layout::pageIds) {
    SetWindowPos(control(pageId), nullptr, tabInForm.left + display.left,
                 tabInForm.top + display.top, width, height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
  RECT whole{};
  GetClientRect(tab, &whole);
  HRGN region = CreateRectRgn(0, 0, whole.right, whole.bottom);
  const win32::UniqueRegion hole(
      CreateRectRgn(display.left, display.top, display.left + width, display.top + height));
  CombineRgn(region, region, hole.get(), RGN_DIFF);
  SetWindowRgn(tab, region, FALSE);  // the window owns the region from here on
}

void Form1::showPage(int index) {
  HWND focus = GetFocus();
  for (int i = 0; i < layout::pageCount; ++i) {
    // Chosen before the pages were built: this one is built now.
    if (i == index) buildPage(static_cast<Page>(i));
    HWND page = control(layout::pageIds[i]);
    if (i != index && focus && IsChild(page, focus)) SetFocus(control(id::tabControl1));
    ShowWindow(page, i == index ? SW_SHOW : SW_HIDE);
  }
  // A hidden list hears no more of the pointer; its help must not linger.
  setHelp(layout::welcomeText);
}

// Pages and panels hand their children's notifications to the window, which
// knows every control by its id.
inline LRESULT Form1::onPageMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND:
      paintPageBackground(hwnd, reinterpret_cast<HDC>(wParam));
      return 1;
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_HSCROLL:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORLISTBOX:
      return onMessage(hwnd, message, wParam, lParam);
    default:
      break;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

inline LRESULT Form1::onPanelMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR) {
  switch (message) {
    case WM_COMMAND:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
      return onMessage(hwnd, message, wParam, lParam);
    default:
      break;
  }
  return DefSubclassProc(hwnd, message, wParam, lParam);
}

const WNDPROC Form1::pageProc =
    win32::windowProc<Form1, &Form1::onPageMessage, win32::KeptIn::rootWindow>;
const SUBCLASSPROC Form1::panelProc = win32::subclassProc<Form1, &Form1::onPanelMessage>;


void Form1::paintPageBackground(HWND page, HDC dc) {
  RECT area{};
  GetClientRect(page, &area);
  if (IsAppThemed()) {
    if (const win32::UniqueTheme theme(OpenThemeData(control(id::tabControl1), L"TAB")); theme) {
      DrawThemeBackground(theme.get(), dc, TABP_BODY, 0, &area, nullptr);
      return;
    }
  }
  FillRect(dc, &area, GetSysColorBrush(COLOR_BTNFACE));
}

}  // namespace marrowkit
