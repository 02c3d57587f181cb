// Commands on top-level windows: the control tree and texts of a window, the
// windows of a process, the foreground window, and moving, closing, renaming
// and making windows.
#include <windows.h>
#include <commctrl.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <string>
#include <vector>

#include "commands.h"
#include "controls.h"
#include "record.h"

namespace inspector {
namespace {

// The record starts with the same fields for every control. The class then decides which extra
// values follow, and the text comes last. cmdTree calls this once per descendant.
void describeControl(HWND top, HWND child) {
  const HWND parent = GetParent(child);
  const RECT rect = rectInParent(child);
  RECT client{};
  GetClientRect(child, &client);
  const int id = GetDlgCtrlID(child);
  Record record("control");
  // A direct child of the top window reports parent 0, while a deeper control reports its parent's
  // control id, so nesting can be rebuilt from the ids.
  record.field("id", id)
      .field("parent", parent == top ? 0 : GetDlgCtrlID(parent))
      .field("class", className(child))
      .field("visible", IsWindowVisible(child) ? 1 : 0)
      .field("enabled", IsWindowEnabled(child) ? 1 : 0)
      .place(rect, client)
      .hex("style", static_cast<DWORD>(GetWindowLongW(child, GWL_STYLE)))
      .hex("exstyle", static_cast<DWORD>(GetWindowLongW(child, GWL_EXSTYLE)));
  // These messages belong to one control class each, so the class is checked before a control is
  // asked.
  if (classIs(child, L"Edit")) record.field("limit", static_cast<long long>(sendValue(child, EM_GETLIMITTEXT)));
  if (classIs(child, L"ListBox")) record.field("itemheight", static_cast<long long>(sendValue(child, LB_GETITEMHEIGHT)));
  if (classIs(child, TRACKBAR_CLASSW)) {
    record.field("pos", static_cast<long long>(sendValue(child, TBM_GETPOS)))
        .field("min", static_cast<long long>(sendValue(child, TBM_GETRANGEMIN)))
        .field("max", static_cast<long long>(sendValue(child, TBM_GETRANGEMAX)));
  }
  record.field("text", windowText(child));
}

// Adds one record per list item or tab, after the control's own record. Controls of other classes
// add nothing.
void describeItems(HWND child) {
  const int id = GetDlgCtrlID(child);
  if (classIs(child, L"ListBox")) {
    const LRESULT count = sendValue(child, LB_GETCOUNT);
    // With no selection this is LB_ERR (-1), which equals no index, so each item reports selected
    // 0. A count of -1 likewise ends the loop before its first pass.
    const LRESULT selected = sendValue(child, LB_GETCURSEL);
    for (int i = 0; i < count; ++i) {
      Record("item")
          .field("list", id)
          .field("index", i)
          .field("mark", static_cast<long long>(sendValue(child, LB_GETITEMDATA, static_cast<WPARAM>(i))))
          .field("selected", selected == i ? 1 : 0)
          .field("text", listItemText(child, i));
    }
  } else if (classIs(child, WC_TABCONTROLW)) {
    const LRESULT count = sendValue(child, TCM_GETITEMCOUNT);
    const LRESULT selected = sendValue(child, TCM_GETCURSEL);
    for (int i = 0; i < count; ++i)
      Record("tab").field("id", id).field("index", i).field("selected", selected == i ? 1 : 0).field("text", tabText(child, i));
  }
}

// Carries the search through EnumWindows' single LPARAM: cmdWindows fills pids beforehand, and the
// callback appends the matching windows.
struct WindowSearch {
  std::vector<DWORD> pids;
  std::vector<HWND> windows;
};

// Returns TRUE even after a match, because FALSE would stop the enumeration and one process may
// own several top-level windows.
BOOL CALLBACK collectWindowOfProcess(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<WindowSearch*>(data);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (std::find(search->pids.begin(), search->pids.end(), pid) != search->pids.end()) search->windows.push_back(window);
  return TRUE;
}

// WM_CLOSE goes to DefWindowProcW, which destroys the window. The resulting WM_DESTROY posts the
// quit message that ends cmdWindow's loop.
LRESULT CALLBACK plainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int cmdTree(const Args& a) {
  HWND top = topWindow(a[0]);
  if (!top) return notFound;
  // The window rectangle is in screen coordinates. The client rectangle starts at 0,0, so its
  // right and bottom are the client width and height.
  RECT rect{}, client{};
  GetWindowRect(top, &rect);
  GetClientRect(top, &client);
  DWORD pid = 0;
  GetWindowThreadProcessId(top, &pid);
  Record("window")
      .field("title", windowText(top))
      .hex("hwnd", reinterpret_cast<std::uintptr_t>(top))
      .field("pid", pid)
      .field("visible", IsWindowVisible(top) ? 1 : 0)
      .place(rect, client)
      .hex("style", static_cast<DWORD>(GetWindowLongW(top, GWL_STYLE)));
  for (HWND child : descendants(top)) {
    describeControl(top, child);
    describeItems(child);
  }
  return ok;
}

int cmdText(const Args& a) {
  HWND child = targetControl(a);
  if (!child) return notFound;
  Record("text").field("id", GetDlgCtrlID(child)).field("text", windowText(child));
  return ok;
}

// The top-level windows of every process with this image name, found by
// process id: whatever their titles, shown or not.
int cmdWindows(const Args& a) {
  // Works in two passes: the process snapshot gives the ids, then the window enumeration keeps the
  // windows owned by one of them.
  WindowSearch search;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return fail("snapshot");
  PROCESSENTRY32W entry{};
  // Process32FirstW fails unless dwSize is set first.
  entry.dwSize = sizeof entry;
  // The whole file name is compared without regard to case, extension included: "Game.exe" matches
  // "game.exe" but not "game". Two running copies give two ids.
  for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
    if (_wcsicmp(entry.szExeFile, a[0].c_str()) == 0) search.pids.push_back(entry.th32ProcessID);
  CloseHandle(snapshot);
  // No process at all is reported as missing. A process without windows still succeeds, with
  // process records only.
  if (search.pids.empty()) return missing("no process", a[0]);
  // EnumWindows returns only after its last callback, so passing the address of a local is sound.
  EnumWindows(collectWindowOfProcess, reinterpret_cast<LPARAM>(&search));
  for (const DWORD pid : search.pids) Record("process").field("pid", pid);
  for (HWND window : search.windows) {
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    Record("window")
        .hex("hwnd", reinterpret_cast<std::uintptr_t>(window))
        .field("pid", pid)
        .field("class", className(window))
        .field("title", windowText(window))
        .field("visible", IsWindowVisible(window) ? 1 : 0);
  }
  return ok;
}

int cmdForeground(const Args&) {
  HWND window = GetForegroundWindow();
  // GetForegroundWindow may return null, for example while activation passes between windows. The
  // command then succeeds with empty fields.
  Record("foreground")
      .field("title", window ? windowText(window) : std::wstring())
      .field("class", window ? className(window) : std::wstring());
  return ok;
}

// Gives a top-level window another title, as a program does when it names its
// window after what it shows (Explorer after the open folder).
int cmdRetitle(const Args& a) {
  HWND top = topWindow(a[0]);
  if (!top) return notFound;
  if (!send(top, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(a[1].c_str()))) return fail("WM_SETTEXT");
  // The title is read back from the window, so the record shows what it now holds and not just
  // what was asked for.
  Record("retitled").field("title", windowText(top));
  return ok;
}

int cmdClose(const Args& a) {
  HWND top = topWindow(a[0]);
  if (!top) return notFound;
  // Posted, so the command doesn't wait for the window to handle it. The record below means that
  // the request was queued; the window may still be open.
  if (!PostMessageW(top, WM_CLOSE, 0, 0)) return fail("post");
  Record("closed").field("title", a[0]);
  return ok;
}

int cmdMove(const Args& a) {
  HWND top = topWindow(a[0]);
  long x = 0, y = 0;
  if (!top) return notFound;
  // The window is looked up first, so an unknown title gives notFound even when the coordinates
  // are malformed.
  if (!parseInt(a[1], x) || !parseInt(a[2], y)) return usage;
  // The flags make the zero size and the null insert-after handle be ignored: only the position
  // changes, and the window is neither raised nor activated.
  if (!SetWindowPos(top, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE)) return fail("move");
  Record("moved").field("title", a[0]);
  return ok;
}

// A window of its own, for a test that needs some other program in front.
// Its class is "InspectorWindow".
int cmdWindow(const Args& a) {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = plainWindowProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  // A system colour used as a class brush is passed as its index plus one, so that index 0 differs
  // from a null brush: COLOR_WINDOW is 5, so 6 is stored.
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  windowClass.lpszClassName = L"InspectorWindow";
  if (!RegisterClassW(&windowClass)) return fail("register");
  HWND window = CreateWindowExW(0, windowClass.lpszClassName, a[0].c_str(), WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20,
                                200, 120, nullptr, nullptr, windowClass.hInstance, nullptr);
  if (!window) return fail("create");
  // Written before the loop, because the command doesn't return until the window is gone.
  Record("window").field("title", a[0]);
  MSG message;
  // GetMessageW returns 0 for WM_QUIT and -1 on an error, so testing for more than 0 ends the loop
  // on both.
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return ok;
}

}  // namespace inspector
