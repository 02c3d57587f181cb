// The tab's pages: placed over the tab's display area, one shown at a time,
// drawn with the tab's own background; pages and panels hand their children's
// notifications to the window.
#include "windows/form1.h"

#include <commctrl.h>
#include <uxtheme.h>
#include <vsstyle.h>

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
  HRGN hole = CreateRectRgn(display.left, display.top, display.left + width, display.top + height);
  CombineRgn(region, region, hole, RGN_DIFF);
  DeleteObject(hole);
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
LRESULT CALLBACK Form1::pageProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Form1* self = of(hwnd);
  switch (message) {
    case WM_ERASEBKGND:
      if (self) {
        self->paintPageBackground(hwnd, reinterpret_cast<HDC>(wParam));
        return 1;
      }
      break;
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_HSCROLL:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORLISTBOX:
      if (self) return self->onMessage(hwnd, message, wParam, lParam);
      break;
    default:
      break;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

LRESULT CALLBACK Form1::panelProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                  DWORD_PTR self) {
  switch (message) {
    case WM_COMMAND:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
      return reinterpret_cast<Form1*>(self)->onMessage(hwnd, message, wParam, lParam);
    case WM_NCDESTROY:
      RemoveWindowSubclass(hwnd, panelProc, 0);
      break;
    default:
      break;
  }
  return DefSubclassProc(hwnd, message, wParam, lParam);
}


void Form1::paintPageBackground(HWND page, HDC dc) {
  RECT area{};
  GetClientRect(page, &area);
  if (IsAppThemed()) {
    if (HTHEME theme = OpenThemeData(control(id::tabControl1), L"TAB")) {
      DrawThemeBackground(theme, dc, TABP_BODY, 0, &area, nullptr);
      CloseThemeData(theme);
      return;
    }
  }
  FillRect(dc, &area, GetSysColorBrush(COLOR_BTNFACE));
}

}  // namespace marrowkit
