// Finding and reading the windows and controls of other processes.
#include "controls.h"

#include <commctrl.h>

#include <algorithm>
#include <cwchar>

namespace inspector {
namespace {

// Limit in milliseconds for one message, not for one command: windowText sends two in turn, so it
// can wait up to 20 seconds in all.
constexpr UINT sendTimeoutMs = 10000;
// Wine copies up to this many characters back for a cross-process LB_GETTEXT,
// whatever the item's length, so a reply buffer is never smaller.
constexpr std::size_t minReplyChars = 1024;

// Returning TRUE keeps the enumeration going. The LPARAM carries the address of the vector in
// descendants, which is still alive because EnumChildWindows returns only after the last callback.
BOOL CALLBACK collectWindow(HWND child, LPARAM list) {
  reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
  return TRUE;
}

}  // namespace

// An answer of 0 still counts as sent, so success is told by the return value alone. On failure
// *result is left as it was.
bool send(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  DWORD_PTR answer = 0;
  if (!SendMessageTimeoutW(window, message, wParam, lParam, SMTO_NORMAL | SMTO_ABORTIFHUNG, sendTimeoutMs,
                           &answer))
    return false;
  if (result) *result = static_cast<LRESULT>(answer);
  return true;
}

// The -1 equals LB_ERR, so the list functions catch an unanswered message and a refused index with
// one test. Use send where -1 may be a real answer.
LRESULT sendValue(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  return send(window, message, wParam, lParam, &result) ? result : -1;
}

std::wstring windowText(HWND window) {
  LRESULT length = 0;
  if (!send(window, WM_GETTEXTLENGTH, 0, 0, &length) || length < 0) return {};
  // The length leaves out the terminating null, hence the + 1: a length of 10 gives a buffer of
  // 1024 characters, a length of 2000 one of 2001.
  std::vector<wchar_t> buffer(std::max<std::size_t>(static_cast<std::size_t>(length) + 1, minReplyChars));
  LRESULT copied = 0;
  if (!send(window, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()), &copied)) return {};
  // A negative count would turn into a huge size_t, so it is raised to 0 first.
  return std::wstring(buffer.data(), static_cast<std::size_t>(std::max<LRESULT>(copied, 0)));
}

std::wstring className(HWND window) {
  wchar_t name[256] = {};
  GetClassNameW(window, name, 256);
  return name;
}

// Window class names ignore case in Windows, so the comparison does too.
bool classIs(HWND window, const wchar_t* name) { return _wcsicmp(className(window).c_str(), name) == 0; }

// EnumChildWindows also descends into children of children, so controls nested in panels are in
// the list.
std::vector<HWND> descendants(HWND top) {
  std::vector<HWND> all;
  EnumChildWindows(top, collectWindow, reinterpret_cast<LPARAM>(&all));
  return all;
}

// Ids need not be unique across nested parents; the first match in enumeration order wins.
HWND findControl(HWND top, int id) {
  for (HWND child : descendants(top))
    if (GetDlgCtrlID(child) == id) return child;
  return nullptr;
}

RECT rectInParent(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  // The RECT is passed as two POINTs, its top-left and bottom-right corners. With the parent's
  // client origin at (100, 50), a window at (110, 70)-(210, 90) becomes (10, 20)-(110, 40).
  MapWindowPoints(HWND_DESKTOP, GetParent(window), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

HWND topWindow(const std::wstring& title) {
  HWND window = FindWindowW(nullptr, title.c_str());
  if (!window) Record("error").field("what", "no window").field("title", title);
  return window;
}

HWND control(HWND top, const std::wstring& idText) {
  unsigned long id = 0;
  if (!parseNumber(idText, id)) {
    Record("error").field("what", "bad control id").field("detail", idText);
    return nullptr;
  }
  HWND child = findControl(top, static_cast<int>(id));
  if (!child) Record("error").field("what", "no control").field("id", static_cast<long long>(id));
  return child;
}

// Needs at least two arguments. A missing window ends the search before the id is read, so only
// one error record is written.
HWND targetControl(const Args& a) {
  HWND top = topWindow(a[0]);
  return top ? control(top, a[1]) : nullptr;
}

// If the process cannot be opened or the memory not allocated, address_ stays null, so callers
// check valid() before using the buffer.
RemoteBuffer::RemoteBuffer(HWND owner, std::size_t size) : size_(size) {
  DWORD pid = 0;
  GetWindowThreadProcessId(owner, &pid);
  process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
  if (process_) address_ = VirtualAllocEx(process_, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
}

RemoteBuffer::~RemoteBuffer() {
  // The memory goes first because freeing it needs the process handle; MEM_RELEASE requires a size
  // of 0.
  if (address_) VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
  if (process_) CloseHandle(process_);
}

// The range is checked before anything is written, and a partial write counts as a failure.
bool RemoteBuffer::put(const void* data, std::size_t size, std::size_t offset) {
  SIZE_T done = 0;
  return offset + size <= size_ && WriteProcessMemory(process_, reinterpret_cast<void*>(at(offset)), data, size, &done) &&
         done == size;
}

bool RemoteBuffer::get(void* data, std::size_t size, std::size_t offset) {
  SIZE_T done = 0;
  return offset + size <= size_ && ReadProcessMemory(process_, reinterpret_cast<void*>(at(offset)), data, size, &done) &&
         done == size;
}

std::wstring tabText(HWND tabs, int index) {
  constexpr std::size_t textChars = 256;
  // One block holds the TCITEMW and, right behind it, the text it points to.
  RemoteBuffer remote(tabs, sizeof(TCITEMW) + textChars * sizeof(wchar_t));
  if (!remote.valid()) return {};
  TCITEMW item{};
  item.mask = TCIF_TEXT;
  // The tab control follows this pointer in its own process, so it must be the remote address, not
  // that of the local array.
  item.pszText = reinterpret_cast<wchar_t*>(remote.at(sizeof(TCITEMW)));
  item.cchTextMax = textChars;
  wchar_t text[textChars] = {};
  if (!remote.put(&item, sizeof item) || !remote.put(text, sizeof text, sizeof(TCITEMW))) return {};
  if (!sendValue(tabs, TCM_GETITEMW, static_cast<WPARAM>(index), static_cast<LPARAM>(remote.at()))) return {};
  remote.get(text, sizeof text, sizeof(TCITEMW));
  text[textChars - 1] = L'\0';
  return text;
}

bool tabRect(HWND tabs, int index, RECT& rect) {
  RemoteBuffer remote(tabs, sizeof(RECT));
  // Both 0 (refused) and -1 (unanswered) fail the > 0 test, and rect is read back only after a
  // success.
  return remote.valid() && sendValue(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(index), static_cast<LPARAM>(remote.at())) > 0 &&
         remote.get(&rect, sizeof rect);
}

// The list's own answer is taken when the message carries across processes;
// otherwise the rectangle is computed from the item height, which an
// owner-drawn list with fixed items shares.
RECT listItemRect(HWND list, int index) {
  RECT rect{};
  LRESULT result = 0;
  if (send(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&rect), &result) &&
      result != LB_ERR && rect.bottom > rect.top)
    return rect;
  const LRESULT height = sendValue(list, LB_GETITEMHEIGHT, 0);
  const LRESULT top = sendValue(list, LB_GETTOPINDEX);
  RECT client{};
  GetClientRect(list, &client);
  rect.left = 0;
  rect.right = client.right;
  // Rows are counted from the first visible item: with a height of 16 and top index 2, item 5
  // spans 48 to 64, while item 1, scrolled out above, spans -16 to 0.
  rect.top = static_cast<LONG>((index - top) * height);
  rect.bottom = rect.top + static_cast<LONG>(height);
  return rect;
}

std::wstring listItemText(HWND list, int index) {
  const LRESULT length = sendValue(list, LB_GETTEXTLEN, static_cast<WPARAM>(index));
  // Covers an invalid index and an unanswered message alike; an empty text is therefore no proof
  // that the item exists.
  if (length < 0) return {};
  std::vector<wchar_t> buffer(std::max<std::size_t>(static_cast<std::size_t>(length) + 1, minReplyChars));
  const LRESULT copied =
      sendValue(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer.data()));
  if (copied < 0) return {};
  return std::wstring(buffer.data(), static_cast<std::size_t>(copied));
}

}  // namespace inspector
