// The two checked lists: owner-drawn list boxes whose item data is the mark,
// their input, their drawing and the hover help.
#include "windows/form1.h"

#include <commctrl.h>
#include <uxtheme.h>
#include <vsstyle.h>

#include "windows/text.h"
#include "windows/window_procs.h"
#include "app/item_from_point.h"
#include "app/window_events.h"
#include "app/list_events.h"

namespace marrowkit {

namespace {

namespace id = control_id;

constexpr LPARAM marked = 1;
constexpr LPARAM unmarked = 0;
constexpr int checkBoxSide = 13;    // design scale
constexpr int textGap = 3;          // between the check box and the text

}  // namespace

// ---------------------------------------------------------------- marks

bool Form1::checked(CheckedList which, int index) const {
  return SendMessageW(list(which), LB_GETITEMDATA, static_cast<WPARAM>(index), 0) == marked;
}

void Form1::mirrorMark(CheckedList which, int index, bool mark) {
  HWND hwnd = list(which);
  if (SendMessageW(hwnd, LB_SETITEMDATA, static_cast<WPARAM>(index), mark ? marked : unmarked) ==
      LB_ERR) {
    return;
  }
  RECT item{};
  if (SendMessageW(hwnd, LB_GETITEMRECT, static_cast<WPARAM>(index),
                   reinterpret_cast<LPARAM>(&item)) != LB_ERR) {
    InvalidateRect(hwnd, &item, TRUE);
  }
}

void Form1::select(CheckedList which, int index) {
  SendMessageW(list(which), LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

int Form1::selection(CheckedList which) const {
  return static_cast<int>(SendMessageW(list(which), LB_GETCURSEL, 0, 0));
}

bool Form1::hasFocus(CheckedList which) const { return GetFocus() == list(which); }

// Nobody can listen before the window has a title and shows: the start-up's
// marks raise nothing.
void Form1::announce(CheckedList which, ListEvent event) {
  if (started_) NotifyWinEvent(static_cast<DWORD>(event.kind), list(which), OBJID_CLIENT, event.child);
}

// ---------------------------------------------------------------- list input

inline LRESULT Form1::onListSubclass(HWND list, UINT message, WPARAM wParam, LPARAM lParam,
                                     UINT_PTR which) {
  return onListMessage(list, static_cast<CheckedList>(which), message, wParam, lParam);
}
const SUBCLASSPROC Form1::listProc = win32::subclassProc<Form1, &Form1::onListSubclass>;

LRESULT Form1::onListMessage(HWND hwnd, CheckedList which, UINT message, WPARAM wParam,
                             LPARAM lParam) {
  const auto itemAt = [&](LPARAM point) {
    const auto answer =
        static_cast<std::uint32_t>(SendMessageW(hwnd, LB_ITEMFROMPOINT, 0, point));
    return layout::itemUnderPointer(answer,
                                    static_cast<int>(SendMessageW(hwnd, LB_GETCOUNT, 0, 0)));
  };
  switch (message) {
    case WM_MOUSEMOVE: {
      bool& tracking = trackingLeave_[listIndex(which)];
      if (!tracking) {
        TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, hwnd, 0};
        tracking = TrackMouseEvent(&track) != FALSE;
      }
      setHelp(pointerMoved(trainer_->session(), which, itemAt(lParam)));
      break;
    }
    case WM_MOUSELEAVE:
      trackingLeave_[listIndex(which)] = false;
      setHelp(layout::welcomeText);
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      // The list selects and takes the focus first; then the click toggles.
      const LRESULT result = DefSubclassProc(hwnd, message, wParam, lParam);
      if (const int item = itemAt(lParam); item >= 0) markClicked(trainer_->session(), which, item);
      return result;
    }
    case WM_CHAR:
      if (wParam == L' ') {
        const int selected = static_cast<int>(SendMessageW(hwnd, LB_GETCURSEL, 0, 0));
        if (selected >= 0) markClicked(trainer_->session(), which, selected);
        return 0;
      }
      break;
    case WM_SETFOCUS: {
      const LRESULT result = DefSubclassProc(hwnd, message, wParam, lParam);
      selectionShown(trainer_->session(), which, selection(which));
      return result;
    }
    case WM_GETOBJECT:
      if (LRESULT answer = 0; accessibility_.answer(hwnd, which, trainer_->session(), wParam, lParam, answer))
        return answer;
      break;
    case WM_NCDESTROY:
      accessibility_.listGone(which);
      break;
    default:
      break;
  }
  return DefSubclassProc(hwnd, message, wParam, lParam);
}

void Form1::setHelp(std::wstring_view text) {
  HWND hwnd = control(id::help);
  const std::wstring wanted(text);
  // Rewriting the same text on every mouse move would only make it flicker.
  if (win32::windowText(hwnd) == wanted) return;
  SetWindowTextW(hwnd, wanted.c_str());
  InvalidateRect(hwnd, nullptr, TRUE);
}

// ---------------------------------------------------------------- drawing

void Form1::onMeasureItem(MEASUREITEMSTRUCT& item) const {
  if (item.CtlType == ODT_LISTBOX) {
    item.itemHeight = static_cast<UINT>(scaling::listItemHeight(fonts_.metrics()));
  }
}

void Form1::drawListItem(const DRAWITEMSTRUCT& item) {
  HDC dc = item.hDC;
  RECT area = item.rcItem;
  if (item.itemID == static_cast<UINT>(-1)) {  // an empty list with the focus
    if (item.itemState & ODS_FOCUS) DrawFocusRect(dc, &area);
    return;
  }
  const bool selected = (item.itemState & ODS_SELECTED) != 0;
  FillRect(dc, &area, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));

  const int side = scaleY(checkBoxSide);
  RECT box{area.left + scaleX(1), area.top + (area.bottom - area.top - side) / 2, 0, 0};
  box.right = box.left + side;
  box.bottom = box.top + side;
  const bool isMarked = item.itemData == static_cast<ULONG_PTR>(marked);
  const win32::UniqueTheme theme(IsAppThemed() ? OpenThemeData(item.hwndItem, L"BUTTON") : nullptr);
  if (theme) {
    DrawThemeBackground(theme.get(), dc, BP_CHECKBOX,
                        isMarked ? CBS_CHECKEDNORMAL : CBS_UNCHECKEDNORMAL, &box, nullptr);
  } else {
    DrawFrameControl(dc, &box, DFC_BUTTON,
                     DFCS_BUTTONCHECK | DFCS_FLAT | (isMarked ? DFCS_CHECKED : 0u));
  }

  const int length = static_cast<int>(SendMessageW(item.hwndItem, LB_GETTEXTLEN, item.itemID, 0));
  std::wstring text(static_cast<std::size_t>(length > 0 ? length : 0) + 1, L'\0');
  const auto copied = SendMessageW(item.hwndItem, LB_GETTEXT, item.itemID,
                                   reinterpret_cast<LPARAM>(text.data()));
  text.resize(copied > 0 ? static_cast<std::size_t>(copied) : 0);
  RECT textArea = area;
  textArea.left = box.right + scaleX(textGap);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &textArea,
            DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  if (item.itemState & ODS_FOCUS) DrawFocusRect(dc, &area);
}

}  // namespace marrowkit
