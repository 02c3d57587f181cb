// The window's colours, and its two self-drawn labels.
#include "windows/form1.h"

#include <uxtheme.h>

#include "windows/gdi_fonts.h"
#include "windows/text.h"

namespace marrowkit {

namespace id = control_id;

HBRUSH Form1::onColor(UINT message, HDC dc, HWND hwnd) {
  const int controlId = GetDlgCtrlID(hwnd);
  if (controlId == id::player_box) {
    SetBkColor(dc, GetSysColor(COLOR_SCROLLBAR));
    return GetSysColorBrush(COLOR_SCROLLBAR);
  }
  if (controlId == id::trackBar1 || controlId == id::trackBar2) {
    return GetSysColorBrush(COLOR_3DHILIGHT);  // ControlLightLight
  }
  const bool onPanel = id::isPanel(GetDlgCtrlID(GetParent(hwnd)));
  if (id::isPanel(controlId) || (onPanel && message == WM_CTLCOLORBTN)) {
    SetBkColor(dc, whiteSmoke);
    return whiteSmoke_.get();
  }
  if (controlId == id::label4 && IsAppThemed()) {
    // Over the themed page background.
    SetBkMode(dc, TRANSPARENT);
    return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
  }
  return nullptr;
}

void Form1::onDrawItem(const DRAWITEMSTRUCT& item) {
  if (item.CtlType == ODT_LISTBOX) {
    drawListItem(item);
  } else if (item.CtlType == ODT_STATIC) {
    drawCentredLabel(item);
  }
}

// The status line and the help panel: text centred both ways on a system
// colour. The status line keeps to one line; a message too long for it shows
// its beginning. The help text wraps.
void Form1::drawCentredLabel(const DRAWITEMSTRUCT& item) {
  const bool isStatus = item.CtlID == static_cast<UINT>(id::status);
  HDC dc = item.hDC;
  RECT area = item.rcItem;
  FillRect(dc, &area, GetSysColorBrush(isStatus ? COLOR_ACTIVECAPTION : COLOR_INFOBK));
  const std::wstring text = win32::windowText(item.hwndItem);
  HGDIOBJ oldFont = SelectObject(dc, win32::hfont(isStatus ? fonts_.status() : fonts_.dialog()));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_CAPTIONTEXT));  // ActiveCaptionText
  const int textLength = static_cast<int>(text.size());
  if (isStatus) {
    SIZE extent{};
    GetTextExtentPoint32W(dc, text.c_str(), textLength, &extent);
    const UINT across = extent.cx > area.right - area.left ? DT_LEFT : DT_CENTER;
    DrawTextW(dc, text.c_str(), textLength, &area, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | across);
  } else {
    constexpr UINT wrap = DT_WORDBREAK | DT_CENTER | DT_NOPREFIX | DT_EDITCONTROL;
    RECT measured = area;
    DrawTextW(dc, text.c_str(), textLength, &measured, wrap | DT_CALCRECT);
    const int height = measured.bottom - measured.top;
    RECT placed = area;
    if (height < area.bottom - area.top) placed.top += (area.bottom - area.top - height) / 2;
    DrawTextW(dc, text.c_str(), textLength, &placed, wrap);
  }
  SelectObject(dc, oldFont);
}

}  // namespace marrowkit
