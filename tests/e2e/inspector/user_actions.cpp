// Commands that act as a user does: clicks on buttons, list items and tabs,
// the pointer over a list, typing into a box, dragging a slider, answering a
// message box, and the keyboard's state.
#include <windows.h>
#include <commctrl.h>

#include <string>

#include "commands.h"
#include "controls.h"
#include "record.h"

namespace inspector {
namespace {

// The centre of a list item, in the list's client coordinates, as a mouse message carries it.
LPARAM itemCentre(HWND list, int index) {
  const RECT rect = listItemRect(list, index);
  return MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
}

}  // namespace

int cmdClick(const Args& a) {
  HWND button = targetControl(a);
  if (!button) return notFound;
  if (!send(button, BM_CLICK, 0, 0)) return fail("BM_CLICK");
  Record("clicked").field("id", GetDlgCtrlID(button));
  return ok;
}

// A real click on a list item: button down and up at the item's centre.
int cmdListClick(const Args& a) {
  HWND list = targetControl(a);
  if (!list) return notFound;
  long index = 0;
  if (!parseInt(a[2], index)) return usage;
  const LPARAM point = itemCentre(list, static_cast<int>(index));
  if (!PostMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, point) || !PostMessageW(list, WM_LBUTTONUP, 0, point))
    return fail("post");
  Record("listclicked").field("id", GetDlgCtrlID(list)).field("index", index);
  return ok;
}

// The pointer moves over a list: onto an item, or below the last item for -1.
int cmdHover(const Args& a) {
  HWND list = targetControl(a);
  if (!list) return notFound;
  long index = 0;
  if (!parseInt(a[2], index)) return usage;
  LPARAM point = 0;
  if (index >= 0) {
    point = itemCentre(list, static_cast<int>(index));
  } else {
    RECT client{};
    GetClientRect(list, &client);
    point = MAKELPARAM(client.right / 2, client.bottom - 2);
  }
  if (!PostMessageW(list, WM_MOUSEMOVE, 0, point)) return fail("post");
  Record("hovered").field("id", GetDlgCtrlID(list)).field("index", index);
  return ok;
}

int cmdLeave(const Args& a) {
  HWND child = targetControl(a);
  if (!child) return notFound;
  if (!PostMessageW(child, WM_MOUSELEAVE, 0, 0)) return fail("post");
  Record("left").field("id", GetDlgCtrlID(child));
  return ok;
}

int cmdSetText(const Args& a) {
  HWND box = targetControl(a);
  if (!box) return notFound;
  if (!send(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(a[2].c_str()))) return fail("WM_SETTEXT");
  Record("text").field("id", GetDlgCtrlID(box)).field("text", windowText(box));
  return ok;
}

// Moves a slider as a drag of its thumb does: the new position, then the
// notifications that the slider sends its parent during and after the drag.
int cmdScroll(const Args& a) {
  HWND slider = targetControl(a);
  if (!slider) return notFound;
  long position = 0;
  if (!parseInt(a[2], position)) return usage;
  const auto message = (GetWindowLongW(slider, GWL_STYLE) & TBS_VERT) ? WM_VSCROLL : WM_HSCROLL;
  const auto notify = [&](WORD code, long at) {
    return send(GetParent(slider), message, MAKEWPARAM(code, static_cast<WORD>(at)), reinterpret_cast<LPARAM>(slider));
  };
  if (!send(slider, TBM_SETPOS, TRUE, position) || !notify(TB_THUMBTRACK, position) ||
      !notify(TB_THUMBPOSITION, position) || !notify(TB_ENDTRACK, 0))
    return fail("scroll");
  Record("scrolled").field("id", GetDlgCtrlID(slider)).field("pos", static_cast<long long>(sendValue(slider, TBM_GETPOS)));
  return ok;
}

// Selects a tab as the keyboard does (with the change notifications); falls
// back to a click on the tab when the control did not follow.
int cmdTab(const Args& a) {
  HWND top = topWindow(a[0]);
  if (!top) return notFound;
  long index = 0;
  if (!parseInt(a[1], index)) return usage;
  HWND tabs = nullptr;
  for (HWND child : descendants(top))
    if (classIs(child, WC_TABCONTROLW)) tabs = child;
  if (!tabs) return missing("no tab control");
  send(tabs, TCM_SETCURFOCUS, static_cast<WPARAM>(index), 0);
  if (sendValue(tabs, TCM_GETCURSEL) != index) {
    RECT rect{};
    if (tabRect(tabs, static_cast<int>(index), rect)) {
      const LPARAM point = MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
      send(tabs, WM_LBUTTONDOWN, MK_LBUTTON, point);
      send(tabs, WM_LBUTTONUP, 0, point);
    }
  }
  const LRESULT selected = sendValue(tabs, TCM_GETCURSEL);
  Record("tab").field("selected", static_cast<long long>(selected));
  return selected == index ? ok : failed;
}

int cmdMessageBox(const Args& a) {
  const bool press = a.empty() || a[0] != L"--look";
  HWND box = FindWindowW(L"#32770", L"Error!");
  if (!box) return missing("no message box");
  std::wstring text, buttons;
  bool icon = false;
  HWND okButton = nullptr;
  // The box may not be shown yet, so a child's own visible style counts here.
  for (HWND child : descendants(box)) {
    const LONG style = GetWindowLongW(child, GWL_STYLE);
    const bool shown = (style & WS_VISIBLE) != 0;
    if (classIs(child, L"Static") && (style & SS_TYPEMASK) == SS_ICON && shown) icon = true;
    else if (classIs(child, L"Static") && GetDlgCtrlID(child) == 0xFFFF) text = windowText(child);
    else if (classIs(child, L"Button") && shown) {
      if (!buttons.empty()) buttons += L",";
      buttons += windowText(child);
      if (!okButton || GetDlgCtrlID(child) == IDOK) okButton = child;
    }
  }
  DWORD pid = 0;
  GetWindowThreadProcessId(box, &pid);
  Record("messagebox")
      .field("caption", windowText(box))
      .field("visible", IsWindowVisible(box) ? 1 : 0)
      .field("text", text)
      .field("icon", icon ? 1 : 0)
      .field("buttons", buttons)
      .field("owner", GetWindow(box, GW_OWNER) ? 1 : 0)
      .field("pid", pid);
  if (press && okButton)
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(okButton), BN_CLICKED), reinterpret_cast<LPARAM>(okButton));
  return ok;
}

// Reads every key's state once, which clears the "pressed since the last
// call" bits that would otherwise reach the next program as phantom presses.
int cmdClearKeys(const Args&) {
  int pressed = 0;
  for (int key = 1; key < 256; ++key)
    if (GetAsyncKeyState(key) & 1) ++pressed;
  Record("cleared").field("pressed", pressed);
  return ok;
}

int cmdKeyState(const Args& a) {
  unsigned long key = 0;
  if (!parseNumber(a[0], key) || key > 255) return usage;
  Record("keystate")
      .field("vk", static_cast<long long>(key))
      .field("state", static_cast<long long>(static_cast<unsigned short>(GetKeyState(static_cast<int>(key)))))
      .field("async", static_cast<long long>(static_cast<unsigned short>(GetAsyncKeyState(static_cast<int>(key)))));
  return ok;
}

}  // namespace inspector
