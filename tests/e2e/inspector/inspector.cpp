// inspector: looks at the trainer's window tree and the game's memory from
// outside both processes, as a user's tools do, and acts like a user where the
// end-to-end tests need it. Every answer is one line per record: a record kind,
// then tab-separated name=value fields, with \\ \t \n \r escaped.
//
// Exit codes: 0 done, 1 the operation failed, 2 window or control not found,
// 3 bad usage.

#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "png_writer.h"

namespace {

// Limit for one message, not for a whole command. A command that sends several messages can wait
// this long for each of them, and a window that stops answering makes the command fail instead of
// blocking the test run.
constexpr UINT sendTimeoutMs = 10000;
// Wine copies up to this many characters back for a cross-process LB_GETTEXT,
// whatever the item's length, so a reply buffer is never smaller.
constexpr std::size_t minReplyChars = 1024;

// The value usage also serves as a signal inside the program: main prints the command list when a
// command returns it.
enum ExitCode { ok = 0, failed = 1, notFound = 2, usage = 3 };

// The first call only measures and the second fills. The length is passed explicitly, so no
// terminator is counted. Empty text returns early because WideCharToMultiByte treats a length of 0
// as an error. One wide character may need several bytes: "é" gives 2.
std::string utf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                       nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr,
                      nullptr);
  return out;
}

// WriteFile bypasses the C runtime's text mode, so "\n" reaches the output as one byte and is not
// turned into "\r\n".
void emit(const std::string& text) {
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

// One output line; written when it goes out of scope.
class Record {
 public:
  // An unnamed Record lives until the end of its statement, so a chain of field calls builds the
  // line and the semicolon writes it. A named one, as in describeControl, is written when its
  // block ends.
  explicit Record(const char* kind) : line_(kind) {}
  // A copy would write the same line a second time from its own destructor.
  Record(const Record&) = delete;
  Record& operator=(const Record&) = delete;
  ~Record() { emit(line_ + "\n"); }

  // Only the value is escaped; the name goes out as given, so it must hold no tab or equals sign.
  // The backslash itself is doubled so that a reader can undo the rest: C:\new becomes C:\\new,
  // which can't be taken for a line break.
  Record& field(const char* name, const std::string& value) {
    line_ += '\t';
    line_ += name;
    line_ += '=';
    for (const char c : value) {
      switch (c) {
        case '\\': line_ += "\\\\"; break;
        case '\t': line_ += "\\t"; break;
        case '\n': line_ += "\\n"; break;
        case '\r': line_ += "\\r"; break;
        default: line_ += c;
      }
    }
    return *this;
  }
  Record& field(const char* name, const std::wstring& value) { return field(name, utf8(value)); }
  Record& field(const char* name, const wchar_t* value) { return field(name, utf8(value)); }
  Record& field(const char* name, const char* value) { return field(name, std::string(value)); }
  // The number overloads below all end here. Without exact matches for int, long and unsigned
  // long, a call with an int, a LONG or a DWORD would be ambiguous. long long holds each of their
  // values unchanged.
  Record& field(const char* name, long long value) { return field(name, std::to_string(value)); }
  Record& field(const char* name, int value) { return field(name, static_cast<long long>(value)); }
  Record& field(const char* name, unsigned long value) { return field(name, static_cast<long long>(value)); }
  Record& field(const char* name, long value) { return field(name, static_cast<long long>(value)); }
  // The buffer has room for "0x", the 16 digits of a 64-bit value and the terminator, 19
  // characters in all. Digits are upper case and not padded: 255 becomes 0xFF.
  Record& hex(const char* name, unsigned long long value) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%llX", value);
    return field(name, std::string(text));
  }

 private:
  std::string line_;
};

// Reads the thread's last error itself, so an API call placed between the failure and this one can
// replace the code that is reported.
int fail(const char* what, const std::wstring& detail = {}) {
  Record("error").field("what", what).field("detail", detail).field("code", GetLastError());
  return failed;
}

// For a lookup that came back empty: no Windows error code is involved, so none is printed, and
// the exit code is 2 instead of 1.
int missing(const char* what, const std::wstring& detail = {}) {
  Record("error").field("what", what).field("detail", detail);
  return notFound;
}

// Base 0 lets the prefix choose the base: "16" and "0x10" both give 16, while "010" is octal and
// gives 8. unsigned long has 32 bits on Windows, so larger numbers come out as 0xFFFFFFFF.
bool parseNumber(const std::wstring& text, unsigned long& out) {
  if (text.empty()) return false;
  wchar_t* end = nullptr;
  out = std::wcstoul(text.c_str(), &end, 0);
  // The whole text must have been used: "12a" stops at the "a" and is refused, and so is text with
  // no digits at all.
  return end && *end == L'\0';
}

// The signed twin of parseNumber, for coordinates and indexes, where a value such as -1 has a
// meaning.
bool parseInt(const std::wstring& text, long& out) {
  if (text.empty()) return false;
  wchar_t* end = nullptr;
  out = std::wcstol(text.c_str(), &end, 0);
  return end && *end == L'\0';
}

// The return value says whether the window answered in time, not what it answered, since 0 is a
// proper answer to many messages. The answer goes to result, which stays untouched on failure.
bool send(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result = nullptr) {
  DWORD_PTR answer = 0;
  if (!SendMessageTimeoutW(window, message, wParam, lParam, SMTO_NORMAL | SMTO_ABORTIFHUNG, sendTimeoutMs,
                           &answer))
    return false;
  if (result) *result = static_cast<LRESULT>(answer);
  return true;
}

// Folds a failed send into -1, the same value that list boxes and tab controls use for an error or
// for no selection. A loop up to a count of -1 runs zero times, so callers need no extra check.
// Use send where the two cases must differ.
LRESULT sendValue(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
  LRESULT result = 0;
  return send(window, message, wParam, lParam, &result) ? result : -1;
}

// Asks by message because GetWindowText does not fetch the text of a control in another process.
// Empty text and a failed request look the same to the caller.
std::wstring windowText(HWND window) {
  LRESULT length = 0;
  if (!send(window, WM_GETTEXTLENGTH, 0, 0, &length) || length < 0) return {};
  // One more than the length for the terminator, but at least minReplyChars: a length of 5 gives
  // 1024 characters, a length of 2000 gives 2001.
  std::vector<wchar_t> buffer(std::max<std::size_t>(static_cast<std::size_t>(length) + 1, minReplyChars));
  LRESULT copied = 0;
  if (!send(window, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()), &copied)) return {};
  // The copied count decides the length, not the earlier answer, which may be larger than the real
  // text or out of date by now. It leaves out the terminator.
  return std::wstring(buffer.data(), static_cast<std::size_t>(std::max<LRESULT>(copied, 0)));
}

// If the call fails, the zeroed buffer yields an empty name, which matches none of the classes
// that classIs is asked about.
std::wstring className(HWND window) {
  wchar_t name[256] = {};
  GetClassNameW(window, name, 256);
  return name;
}

// Case is ignored because Windows itself matches class names that way: "EDIT" and "Edit" are one
// class.
bool classIs(HWND window, const wchar_t* name) { return _wcsicmp(className(window).c_str(), name) == 0; }

// The LPARAM carries the address of the vector in descendants. Returning FALSE would end the
// enumeration after the first window.
BOOL CALLBACK collectWindow(HWND child, LPARAM list) {
  reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
  return TRUE;
}

// EnumChildWindows goes down to children of children as well, so nested controls are in the list.
// It calls back before it returns, which is why the address of a local vector will do. The handles
// are a snapshot: a window may be gone by the time one is used.
std::vector<HWND> descendants(HWND top) {
  std::vector<HWND> all;
  EnumChildWindows(top, collectWindow, reinterpret_cast<LPARAM>(&all));
  return all;
}

// Ids need not be unique in a window tree; the first match in enumeration order wins.
HWND findControl(HWND top, int id) {
  for (HWND child : descendants(top))
    if (GetDlgCtrlID(child) == id) return child;
  return nullptr;
}

// The rectangle of a child window in its parent's client coordinates.
RECT rectInParent(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  // From the desktop means from screen coordinates. A RECT is laid out as two POINTs, so a count
  // of 2 converts both corners in one call.
  MapWindowPoints(HWND_DESKTOP, GetParent(window), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

// Memory in another process, for the control messages whose pointers Windows
// does not carry across processes (the tab control's).
class RemoteBuffer {
 public:
  // Opens the process that owns the window and reserves memory there. If either step fails,
  // address_ stays null, so callers test valid() before they use the buffer.
  RemoteBuffer(HWND owner, std::size_t size) : size_(size) {
    DWORD pid = 0;
    GetWindowThreadProcessId(owner, &pid);
    process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (process_) address_ = VirtualAllocEx(process_, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  }
  RemoteBuffer(const RemoteBuffer&) = delete;
  RemoteBuffer& operator=(const RemoteBuffer&) = delete;
  ~RemoteBuffer() {
    // The memory must go before the handle that reaches it. MEM_RELEASE requires a size of 0 and
    // frees the whole block.
    if (address_) VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
    if (process_) CloseHandle(process_);
  }
  bool valid() const { return address_ != nullptr; }
  // An address in the other process: it may be put into a message or a structure, but must not be
  // dereferenced here. As an integer it casts readily to an LPARAM or a pointer field.
  std::uintptr_t at(std::size_t offset = 0) const { return reinterpret_cast<std::uintptr_t>(address_) + offset; }
  // The range is checked against the allocated size first, and a partial write counts as failure.
  // In a 24-byte buffer, 16 bytes fit at offset 8 but not at offset 9.
  bool put(const void* data, std::size_t size, std::size_t offset = 0) {
    SIZE_T done = 0;
    return offset + size <= size_ && WriteProcessMemory(process_, reinterpret_cast<void*>(at(offset)), data, size, &done) &&
           done == size;
  }
  bool get(void* data, std::size_t size, std::size_t offset = 0) {
    SIZE_T done = 0;
    return offset + size <= size_ && ReadProcessMemory(process_, reinterpret_cast<void*>(at(offset)), data, size, &done) &&
           done == size;
  }

 private:
  HANDLE process_ = nullptr;
  void* address_ = nullptr;
  std::size_t size_;
};

// One remote block holds both parts: the TCITEMW at offset 0 and the text right behind it. The
// structure contains a pointer, so its layout matches only if this program and the target have the
// same bitness.
std::wstring tabText(HWND tabs, int index) {
  constexpr std::size_t textChars = 256;
  RemoteBuffer remote(tabs, sizeof(TCITEMW) + textChars * sizeof(wchar_t));
  if (!remote.valid()) return {};
  TCITEMW item{};
  item.mask = TCIF_TEXT;
  // The control follows this pointer in its own process, so it must be the remote address, not
  // that of the local array.
  item.pszText = reinterpret_cast<wchar_t*>(remote.at(sizeof(TCITEMW)));
  item.cchTextMax = textChars;
  wchar_t text[textChars] = {};
  // The text area is written with zeros, so whatever the control leaves untouched reads back as
  // the end of the string.
  if (!remote.put(&item, sizeof item) || !remote.put(text, sizeof text, sizeof(TCITEMW))) return {};
  if (!sendValue(tabs, TCM_GETITEMW, static_cast<WPARAM>(index), static_cast<LPARAM>(remote.at()))) return {};
  remote.get(text, sizeof text, sizeof(TCITEMW));
  // The text is returned as a C string, so a reply that fills the whole buffer still needs an end.
  text[textChars - 1] = L'\0';
  return text;
}

bool tabRect(HWND tabs, int index, RECT& rect) {
  RemoteBuffer remote(tabs, sizeof(RECT));
  // The control answers TRUE or FALSE and sendValue gives -1 for a failed send, so only a value
  // above 0 means that the remote rectangle was filled in.
  return remote.valid() && sendValue(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(index), static_cast<LPARAM>(remote.at())) > 0 &&
         remote.get(&rect, sizeof rect);
}

// An item's rectangle in the list's client area. The list's own answer is
// taken when the message carries across processes; otherwise it is computed
// from the item height, which an owner-drawn list with fixed items shares.
RECT listItemRect(HWND list, int index) {
  RECT rect{};
  LRESULT result = 0;
  // The check that the rectangle has a height catches a message that was answered but whose
  // rectangle never came back: rect is then still all zeros.
  if (send(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&rect), &result) &&
      result != LB_ERR && rect.bottom > rect.top)
    return rect;
  const LRESULT height = sendValue(list, LB_GETITEMHEIGHT, 0);
  const LRESULT top = sendValue(list, LB_GETTOPINDEX);
  RECT client{};
  GetClientRect(list, &client);
  rect.left = 0;
  rect.right = client.right;
  // Positions count from the first visible item. With a height of 20 and item 5 on top, item 7
  // lies at 40 to 60, while item 3, scrolled out above, gets -40 to -20.
  rect.top = static_cast<LONG>((index - top) * height);
  rect.bottom = rect.top + static_cast<LONG>(height);
  return rect;
}

// An index outside the list is answered with -1, which gives empty text here, just like an item
// without text.
std::wstring listItemText(HWND list, int index) {
  const LRESULT length = sendValue(list, LB_GETTEXTLEN, static_cast<WPARAM>(index));
  if (length < 0) return {};
  std::vector<wchar_t> buffer(std::max<std::size_t>(static_cast<std::size_t>(length) + 1, minReplyChars));
  const LRESULT copied =
      sendValue(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer.data()));
  if (copied < 0) return {};
  return std::wstring(buffer.data(), static_cast<std::size_t>(copied));
}

void describeControl(HWND top, HWND child) {
  const HWND parent = GetParent(child);
  const RECT rect = rectInParent(child);
  RECT client{};
  GetClientRect(child, &client);
  const int id = GetDlgCtrlID(child);
  // Named, not temporary, because the fields that follow depend on the control's class. The line
  // is written when the function returns, which puts it before the records of describeItems.
  Record record("control");
  // A parent of 0 means that the control sits directly in the top window; otherwise it is the id
  // of the control around it. cw and ch can be taken from right and bottom because a client
  // rectangle starts at 0,0.
  record.field("id", id)
      .field("parent", parent == top ? 0 : GetDlgCtrlID(parent))
      .field("class", className(child))
      .field("visible", IsWindowVisible(child) ? 1 : 0)
      .field("enabled", IsWindowEnabled(child) ? 1 : 0)
      .field("x", static_cast<long long>(rect.left))
      .field("y", static_cast<long long>(rect.top))
      .field("w", static_cast<long long>(rect.right - rect.left))
      .field("h", static_cast<long long>(rect.bottom - rect.top))
      .field("cw", static_cast<long long>(client.right))
      .field("ch", static_cast<long long>(client.bottom))
      .hex("style", static_cast<DWORD>(GetWindowLongW(child, GWL_STYLE)))
      .hex("exstyle", static_cast<DWORD>(GetWindowLongW(child, GWL_EXSTYLE)));
  if (classIs(child, L"Edit")) record.field("limit", static_cast<long long>(sendValue(child, EM_GETLIMITTEXT)));
  if (classIs(child, L"ListBox")) record.field("itemheight", static_cast<long long>(sendValue(child, LB_GETITEMHEIGHT)));
  // The trackbar messages lie in the range from WM_USER up, where each window class gives the
  // numbers its own meaning. Sent to another class, they could set off something quite different.
  if (classIs(child, TRACKBAR_CLASSW)) {
    record.field("pos", static_cast<long long>(sendValue(child, TBM_GETPOS)))
        .field("min", static_cast<long long>(sendValue(child, TBM_GETRANGEMIN)))
        .field("max", static_cast<long long>(sendValue(child, TBM_GETRANGEMAX)));
  }
  record.field("text", windowText(child));
}

// Prints one record per list item or tab, and nothing for other classes.
void describeItems(HWND child) {
  const int id = GetDlgCtrlID(child);
  if (classIs(child, L"ListBox")) {
    const LRESULT count = sendValue(child, LB_GETCOUNT);
    // With nothing selected this is -1, which equals no index, so each item then reports
    // selected=0.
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

// --- commands ---------------------------------------------------------------

using Args = std::vector<std::wstring>;

// Matches the whole title, not a part of it. It reports the failure itself, so callers just return
// notFound and add no second error line.
HWND topWindow(const std::wstring& title) {
  HWND window = FindWindowW(nullptr, title.c_str());
  if (!window) Record("error").field("what", "no window").field("title", title);
  return window;
}

// Like topWindow, it prints its own error. An id that is no number also yields null here and so
// ends as notFound, not as usage.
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

// The control that a command names by window title (a[0]) and control id (a[1]).
HWND targetControl(const Args& a) {
  HWND top = topWindow(a[0]);
  return top ? control(top, a[1]) : nullptr;
}

int cmdTree(const Args& a) {
  HWND top = topWindow(a[0]);
  if (!top) return notFound;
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
      .field("x", static_cast<long long>(rect.left))
      .field("y", static_cast<long long>(rect.top))
      .field("w", static_cast<long long>(rect.right - rect.left))
      .field("h", static_cast<long long>(rect.bottom - rect.top))
      .field("cw", static_cast<long long>(client.right))
      .field("ch", static_cast<long long>(client.bottom))
      .hex("style", static_cast<DWORD>(GetWindowLongW(top, GWL_STYLE)));
  // The items of a control follow directly after its own record, so a reader can attach them to
  // the control just read.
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

// Returns the first match, also when several processes share the image name. 0 stands for no match
// or no snapshot; it can't be mistaken for a find, since it is the id of the system's idle
// process.
DWORD findProcess(const std::wstring& image) {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return 0;
  PROCESSENTRY32W entry{};
  // Process32FirstW fails unless the structure's size is filled in first.
  entry.dwSize = sizeof entry;
  DWORD pid = 0;
  for (BOOL more = Process32FirstW(snapshot, &entry); more && !pid; more = Process32NextW(snapshot, &entry))
    if (_wcsicmp(entry.szExeFile, image.c_str()) == 0) pid = entry.th32ProcessID;
  CloseHandle(snapshot);
  return pid;
}

// Lists every match. Finding none is not an error here: the output is empty and the exit code is
// 0, whereas cmdWindows answers notFound in that case.
int cmdPids(const Args& a) {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return fail("snapshot");
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
    if (_wcsicmp(entry.szExeFile, a[0].c_str()) == 0) Record("process").field("pid", entry.th32ProcessID);
  CloseHandle(snapshot);
  return ok;
}

// Owns a process handle with the rights to read and to write memory. A pid of 0 or a refused open
// leaves it null, so callers test get() before use.
class ProcessHandle {
 public:
  explicit ProcessHandle(DWORD pid)
      : handle_(pid ? OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE | PROCESS_QUERY_INFORMATION,
                                  FALSE, pid)
                    : nullptr) {}
  ProcessHandle(const ProcessHandle&) = delete;
  ProcessHandle& operator=(const ProcessHandle&) = delete;
  ~ProcessHandle() {
    if (handle_) CloseHandle(handle_);
  }
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

// Two digits per byte, high half first: the byte 10 becomes 0A. The leading zero matters, as the
// output has no separators.
std::string hexBytes(const std::vector<unsigned char>& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (const unsigned char b : bytes) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

// read <image> <addr> <len> [<addr> <len>]...
int cmdRead(const Args& a) {
  // The image name plus complete pairs makes an odd count: 3, 5, 7 and so on. An even count means
  // an address without its length.
  if (a.size() < 3 || a.size() % 2 == 0) return usage;
  const DWORD pid = findProcess(a[0]);
  if (!pid) return missing("no process", a[0]);
  ProcessHandle process(pid);
  if (!process.get()) return fail("open", a[0]);
  for (std::size_t i = 1; i < a.size(); i += 2) {
    unsigned long address = 0, length = 0;
    // Caps each range at 1 MiB, so a mistyped length can't ask for a huge buffer. Arguments are
    // checked pair by pair, so records of earlier ranges may be out already when a later pair is
    // refused.
    if (!parseNumber(a[i], address) || !parseNumber(a[i + 1], length) || length > 0x100000) return usage;
    std::vector<unsigned char> bytes(length);
    SIZE_T done = 0;
    // A range that can be read only in part counts as failure, and the ranges after it are not
    // tried. The address is widened to pointer size before it is turned into a pointer.
    if (!ReadProcessMemory(process.get(), reinterpret_cast<void*>(static_cast<std::uintptr_t>(address)), bytes.data(),
                           length, &done) ||
        done != length) {
      Record("error").hex("addr", address).field("what", "read").field("code", GetLastError());
      return failed;
    }
    Record("bytes").hex("addr", address).field("hex", hexBytes(bytes));
  }
  return ok;
}

// Spaces are dropped before pairing, so "90 90", "9090" and "9 090" mean the same two bytes. On
// failure out may already hold the pairs before the bad one, so callers must use it only after
// true.
bool parseHex(const std::wstring& text, std::vector<unsigned char>& out) {
  std::wstring digits;
  for (const wchar_t c : text)
    if (c != L' ') digits += c;
  if (digits.empty() || digits.size() % 2) return false;
  for (std::size_t i = 0; i < digits.size(); i += 2) {
    wchar_t* end = nullptr;
    const std::wstring pair = digits.substr(i, 2);
    const unsigned long value = std::wcstoul(pair.c_str(), &end, 16);
    // A pair like "1G" converts to 1 and stops at the "G"; without this test it would pass as the
    // byte 01.
    if (*end != L'\0') return false;
    out.push_back(static_cast<unsigned char>(value));
  }
  return true;
}

// write <image> <addr> <hex bytes>
int cmdWrite(const Args& a) {
  unsigned long address = 0;
  std::vector<unsigned char> bytes;
  // Both arguments are checked before the process is looked up or opened, so a typing error never
  // leads to a write.
  if (!parseNumber(a[1], address) || !parseHex(a[2], bytes)) return usage;
  const DWORD pid = findProcess(a[0]);
  if (!pid) return missing("no process", a[0]);
  ProcessHandle process(pid);
  if (!process.get()) return fail("open", a[0]);
  SIZE_T done = 0;
  if (!WriteProcessMemory(process.get(), reinterpret_cast<void*>(static_cast<std::uintptr_t>(address)), bytes.data(),
                          bytes.size(), &done) ||
      done != bytes.size()) {
    Record("error").hex("addr", address).field("what", "write").field("code", GetLastError());
    return failed;
  }
  Record("written").hex("addr", address).field("count", static_cast<long long>(bytes.size()));
  return ok;
}

// BM_CLICK is sent, so the reply comes after the button's click has been handled and the next
// command sees its effect. A handler that runs on past sendTimeoutMs, for example in a modal box,
// makes this command fail.
int cmdClick(const Args& a) {
  HWND button = targetControl(a);
  if (!button) return notFound;
  if (!send(button, BM_CLICK, 0, 0)) return fail("BM_CLICK");
  Record("clicked").field("id", GetDlgCtrlID(button));
  return ok;
}

// The centre of a list item, in the list's client coordinates, as a mouse message carries it.
LPARAM itemCentre(HWND list, int index) {
  // x goes into the low 16 bits and y into the high ones. An item from 0,40 to 100,60 gives the
  // point 50,50.
  const RECT rect = listItemRect(list, index);
  return MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
}

// A real click on a list item: button down and up at the item's centre.
int cmdListClick(const Args& a) {
  HWND list = targetControl(a);
  if (!list) return notFound;
  long index = 0;
  if (!parseInt(a[2], index)) return usage;
  // The point is computed for whatever index is given; the list is not scrolled to bring the item
  // into view.
  const LPARAM point = itemCentre(list, static_cast<int>(index));
  // Posted messages keep their order, so the list gets the press before the release. The command
  // returns without waiting for either to be handled, and its record only says that they were
  // queued.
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
    // Two pixels above the lower edge of the client area. That is below the last item only while
    // the items don't fill the list.
    point = MAKELPARAM(client.right / 2, client.bottom - 2);
  }
  if (!PostMessageW(list, WM_MOUSEMOVE, 0, point)) return fail("post");
  Record("hovered").field("id", GetDlgCtrlID(list)).field("index", index);
  return ok;
}

int cmdLeave(const Args& a) {
  HWND child = targetControl(a);
  if (!child) return notFound;
  // Windows posts this message itself when a tracked pointer leaves a window. Posting it directly
  // gives the control the same signal without moving the real pointer.
  if (!PostMessageW(child, WM_MOUSELEAVE, 0, 0)) return fail("post");
  Record("left").field("id", GetDlgCtrlID(child));
  return ok;
}

int cmdSetText(const Args& a) {
  HWND box = targetControl(a);
  if (!box) return notFound;
  // The string may be a local one: WM_SETTEXT is a message whose text Windows carries to the other
  // process. The record then shows what the box holds afterwards, read back from it, not what was
  // asked for.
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
  // A slider reports to its parent by WM_VSCROLL or WM_HSCROLL, depending on its direction, so the
  // notifications below must use the same one.
  const auto message = (GetWindowLongW(slider, GWL_STYLE) & TBS_VERT) ? WM_VSCROLL : WM_HSCROLL;
  // Laid out as a trackbar does it: the code in the low word, the position in the high word, and
  // the slider's handle in lParam, by which the parent tells several sliders apart.
  const auto notify = [&](WORD code, long at) {
    return send(GetParent(slider), message, MAKEWPARAM(code, static_cast<WORD>(at)), reinterpret_cast<LPARAM>(slider));
  };
  // TBM_SETPOS moves the thumb without telling the parent, so the notifications have to be sent by
  // hand. The position comes first, because a parent that asks the slider during a notification
  // must find the new value. The first failed send ends the chain.
  if (!send(slider, TBM_SETPOS, TRUE, position) || !notify(TB_THUMBTRACK, position) ||
      !notify(TB_THUMBPOSITION, position) || !notify(TB_ENDTRACK, 0))
    return fail("scroll");
  // Read back from the slider, which limits a position to its range: asking for 500 on a slider
  // that ends at 100 records 100.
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
  // There is no early exit, so with several tab controls the last one in enumeration order is
  // used.
  for (HWND child : descendants(top))
    if (classIs(child, WC_TABCONTROLW)) tabs = child;
  if (!tabs) return missing("no tab control");
  // TCM_SETCURSEL would switch the tab without the change notifications, and the parent would not
  // swap its page. The result of the send is not needed, since the selection is asked for next.
  send(tabs, TCM_SETCURFOCUS, static_cast<WPARAM>(index), 0);
  if (sendValue(tabs, TCM_GETCURSEL) != index) {
    RECT rect{};
    if (tabRect(tabs, static_cast<int>(index), rect)) {
      const LPARAM point = MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
      // Sent, not posted, so that the click has been handled before the selection is read below.
      send(tabs, WM_LBUTTONDOWN, MK_LBUTTON, point);
      send(tabs, WM_LBUTTONUP, 0, point);
    }
  }
  const LRESULT selected = sendValue(tabs, TCM_GETCURSEL);
  Record("tab").field("selected", static_cast<long long>(selected));
  // Success is judged by what the control now reports, so a tab that refused the change, or an
  // index that doesn't exist, ends in failed.
  return selected == index ? ok : failed;
}

int cmdMessageBox(const Args& a) {
  // With --look as the first argument the box is only described and stays open.
  const bool press = a.empty() || a[0] != L"--look";
  // #32770 is the window class of Windows dialogs, which message boxes share; the caption narrows
  // it down.
  HWND box = FindWindowW(L"#32770", L"Error!");
  if (!box) return missing("no message box");
  std::wstring text, buttons;
  bool icon = false;
  HWND okButton = nullptr;
  // The box may not be shown yet, so a child's own visible style counts here.
  for (HWND child : descendants(box)) {
    const LONG style = GetWindowLongW(child, GWL_STYLE);
    const bool shown = (style & WS_VISIBLE) != 0;
    // The type of a static control is a number in the low bits of its style, not a flag, so it is
    // masked out and compared as a whole.
    if (classIs(child, L"Static") && (style & SS_TYPEMASK) == SS_ICON && shown) icon = true;
    else if (classIs(child, L"Static") && GetDlgCtrlID(child) == 0xFFFF) text = windowText(child);
    else if (classIs(child, L"Button") && shown) {
      if (!buttons.empty()) buttons += L",";
      buttons += windowText(child);
      // The first shown button is taken and gives way to one with the id IDOK if that turns up
      // later, so a box without such a button can still be closed.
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
  // Does what a click reports to the dialog: a WM_COMMAND with the button's id and handle. It is
  // posted after the record is written, so the output describes the box before it closes and the
  // command doesn't wait for that.
  if (press && okButton)
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(okButton), BN_CLICKED), reinterpret_cast<LPARAM>(okButton));
  return ok;
}

// Carries both directions through the single LPARAM of EnumWindows: pids goes in as the filter,
// windows comes out as the result.
struct WindowSearch {
  std::vector<DWORD> pids;
  std::vector<HWND> windows;
};

BOOL CALLBACK collectWindowOfProcess(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<WindowSearch*>(data);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  // Several processes may run the same image, so a window counts if its owner is any of them.
  if (std::find(search->pids.begin(), search->pids.end(), pid) != search->pids.end()) search->windows.push_back(window);
  return TRUE;
}

// The top-level windows of every process with this image name, found by
// process id: whatever their titles, shown or not.
int cmdWindows(const Args& a) {
  WindowSearch search;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return fail("snapshot");
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
    if (_wcsicmp(entry.szExeFile, a[0].c_str()) == 0) search.pids.push_back(entry.th32ProcessID);
  CloseHandle(snapshot);
  if (search.pids.empty()) return missing("no process", a[0]);
  EnumWindows(collectWindowOfProcess, reinterpret_cast<LPARAM>(&search));
  // The processes are listed on their own first, so one that has no window at all still shows up
  // in the output.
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

// What a program of this prefix measures for a font: its text metrics and
// the width of the 52 letters that Windows Forms scales a layout by.
int cmdFontMetrics(const Args& a) {
  unsigned long centiPoints = 0, dpi = 0;
  if (!parseNumber(a[1], centiPoints) || !parseNumber(a[2], dpi) || dpi == 0) return usage;
  LOGFONTW description{};
  // 7200 is 72 points per inch times 100, as the size comes in hundredths of a point: 825 at 96
  // DPI gives 11 pixels. The minus sign asks for a character height; a positive value would mean
  // the cell height, which includes the internal leading.
  description.lfHeight = -MulDiv(static_cast<int>(centiPoints), static_cast<int>(dpi), 7200);
  description.lfWeight = FW_NORMAL;
  description.lfCharSet = DEFAULT_CHARSET;
  // Cuts a longer name to 31 characters plus the terminator, the most that lfFaceName holds.
  lstrcpynW(description.lfFaceName, a[0].c_str(), LF_FACESIZE);
  HFONT font = CreateFontIndirectW(&description);
  if (!font) return fail("CreateFontIndirect", a[0]);
  HDC screen = GetDC(nullptr);
  HGDIOBJ old = SelectObject(screen, font);
  TEXTMETRICW metrics{};
  // The outcome is kept and judged only after the cleanup, so the font and the screen DC are
  // released on failure as well.
  const bool measured = GetTextMetricsW(screen, &metrics) != FALSE;
  const std::wstring letters = L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  SIZE extent{};
  const bool spanned = GetTextExtentPoint32W(screen, letters.c_str(), static_cast<int>(letters.size()), &extent) != FALSE;
  wchar_t face[LF_FACESIZE] = {};
  // Windows may pick another font when the requested face is not installed, and this is the name
  // of the one really in use. Comparing it with the request shows whether the numbers belong to
  // the right font.
  GetTextFaceW(screen, LF_FACESIZE, face);
  // The font must be out of the DC before DeleteObject, which can't delete a font that is still
  // selected.
  SelectObject(screen, old);
  ReleaseDC(nullptr, screen);
  DeleteObject(font);
  if (!measured || !spanned) return fail("measure", a[0]);
  // In spite of its name, TMPF_FIXED_PITCH is set for fonts of variable pitch, so variablepitch is
  // 1 when the bit is there.
  Record("font")
      .field("face", face)
      .field("pixels", static_cast<long long>(-description.lfHeight))
      .field("height", static_cast<long long>(metrics.tmHeight))
      .field("avecharwidth", static_cast<long long>(metrics.tmAveCharWidth))
      .field("variablepitch", (metrics.tmPitchAndFamily & TMPF_FIXED_PITCH) ? 1 : 0)
      .field("letters", static_cast<long long>(extent.cx));
  return ok;
}

// The arguments of a DPI move: the window, the DPI it leaves and the one it
// reaches, and where it stands now. 0 when they are good, else the exit code.
struct DpiMove {
  HWND top = nullptr;
  // from is a divisor in byRatio and so must not be 0; readDpiMove sees to that.
  unsigned long from = 0, to = 0;
  RECT now{};
  // A size scaled by the ratio of the DPIs: Windows' own guess.
  SIZE byRatio(SIZE size) const {
    // MulDiv works with a 64-bit product and rounds to the nearest whole number: a width of 301
    // going from 96 to 144 DPI is 451.5 and becomes 452.
    return {MulDiv(size.cx, static_cast<int>(to), static_cast<int>(from)),
            MulDiv(size.cy, static_cast<int>(to), static_cast<int>(from))};
  }
};
int readDpiMove(const Args& a, DpiMove& m) {
  m.top = topWindow(a[0]);
  if (!m.top) return notFound;
  // The new DPI has to fit into 16 bits, because sendDpiChanged packs it into the two words of
  // wParam.
  if (!parseNumber(a[1], m.from) || !parseNumber(a[2], m.to) || m.from == 0 || m.to == 0 || m.to > 0xFFFF)
    return usage;
  GetWindowRect(m.top, &m.now);
  return 0;
}

// WM_DPICHANGED with its suggested rectangle, which travels by pointer and so
// must lie in the window's process (in `remote` at `offset`). Null when it
// was sent, else what failed.
const char* sendDpiChanged(HWND top, RemoteBuffer& remote, std::size_t offset, unsigned long to,
                           const RECT& suggested) {
  if (!remote.put(&suggested, sizeof suggested, offset)) return "remote rectangle";
  // The low word is the horizontal DPI and the high word the vertical one; on Windows the two are
  // equal.
  const WPARAM dpi = MAKEWPARAM(static_cast<WORD>(to), static_cast<WORD>(to));
  // The message is sent, not posted, so the window has used the rectangle before the caller's
  // RemoteBuffer is destroyed and its memory released.
  if (!send(top, 0x02E0 /* WM_DPICHANGED */, dpi, static_cast<LPARAM>(remote.at(offset)))) return "WM_DPICHANGED";
  return nullptr;
}

void recordDpiChanged(unsigned long to, const RECT& suggested) {
  Record("dpichanged")
      .field("dpi", static_cast<long long>(to))
      .field("x", static_cast<long long>(suggested.left))
      .field("y", static_cast<long long>(suggested.top))
      .field("w", static_cast<long long>(suggested.right - suggested.left))
      .field("h", static_cast<long long>(suggested.bottom - suggested.top));
}

// Tells a window that it now lies on a monitor of another DPI, as Windows
// before 10 1703 does, without asking the window first: the new DPI and a
// suggested window rectangle, its size scaled from the DPI it had to the new
// one and its top-left corner kept.
int cmdDpiChange(const Args& a) {
  DpiMove m;
  // The returned 0 doubles as false, so just the other exit codes leave here. readDpiMove has
  // already reported a missing window.
  if (const int refused = readDpiMove(a, m)) return refused;
  HWND top = m.top;
  const unsigned long to = m.to;
  const SIZE byRatio = m.byRatio({m.now.right - m.now.left, m.now.bottom - m.now.top});
  // A window at 100,50 of 400 by 300 that goes from 96 to 120 DPI gets 500 by 375, so the
  // rectangle ends at 600,425.
  const RECT suggested{m.now.left, m.now.top, m.now.left + byRatio.cx, m.now.top + byRatio.cy};
  RemoteBuffer remote(top, sizeof(RECT));
  if (!remote.valid()) return fail("remote rectangle");
  // Inside this statement failed is the text that says which step went wrong and hides the exit
  // code of the same name; fail() still returns that exit code.
  if (const char* failed = sendDpiChanged(top, remote, 0, to, suggested)) return fail(failed);
  recordDpiChanged(to, suggested);
  return ok;
}

// The window rectangle that a window of this style needs around an empty
// client area at `dpi`: its frame there, as Windows 10 computes it.
bool frameAtDpi(HWND window, UINT dpi, SIZE& frame) {
  using AdjustForDpi = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
  // Looked up at run time because older versions of Windows don't have this function; a direct
  // import would keep the whole program from starting there.
  const auto adjust = reinterpret_cast<AdjustForDpi>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "AdjustWindowRectExForDpi")));
  RECT rect{0, 0, 0, 0};
  if (!adjust || !adjust(&rect, static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)), GetMenu(window) != nullptr,
                         static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE)), dpi))
    return false;
  // Around an empty rectangle the frame grows outwards, so left and top turn negative. A result of
  // -8,-31 to 8,8 means a frame of 16 by 39.
  frame = {rect.right - rect.left, rect.bottom - rect.top};
  return true;
}

// A move to a monitor of another DPI as Windows 10 1703 and later make it:
// first WM_GETDPISCALEDSIZE with the size the window is about to have, frame
// included (its present size, or the one given, as when an edge is dragged
// across to the other monitor or a SetWindowPos moves and resizes it), which
// the window may change; where it does not, Windows scales that size by the
// ratio of the DPIs. Then WM_DPICHANGED with a rectangle of the size so
// agreed, its top-left corner kept.
int cmdDpiMove(const Args& a) {
  DpiMove m;
  if (const int refused = readDpiMove(a, m)) return refused;
  HWND top = m.top;
  const unsigned long to = m.to;
  const RECT now = m.now;
  SIZE pending{now.right - now.left, now.bottom - now.top};
  // The pending size is optional but comes as a pair: 3 or 5 arguments are good, 4 or more than 5
  // are refused.
  if (a.size() > 3) {
    unsigned long width = 0, height = 0;
    if (a.size() != 5 || !parseNumber(a[3], width) || !parseNumber(a[4], height) || width == 0 || height == 0 ||
        width > 0xFFFF || height > 0xFFFF)
      return usage;
    pending = {static_cast<LONG>(width), static_cast<LONG>(height)};
  }
  // Scaled from the pending size, not the present one. It is also what the window gets when it
  // declines to answer.
  const SIZE byRatio = m.byRatio(pending);
  // Holds the SIZE at offset 0 and, behind it, the RECT for the second message. The two don't
  // overlap, so the window's answer is not overwritten.
  RemoteBuffer remote(top, sizeof(SIZE) + sizeof(RECT));
  if (!remote.valid() || !remote.put(&pending, sizeof pending)) return fail("remote size");
  LRESULT answered = 0;
  // The window finds the pending size at the address in lParam and may replace it there with the
  // size it wants at the new DPI.
  if (!send(top, 0x02E4 /* WM_GETDPISCALEDSIZE */, to, static_cast<LPARAM>(remote.at()), &answered))
    return fail("WM_GETDPISCALEDSIZE");
  SIZE agreed = byRatio;
  // Only a nonzero answer means that the remote SIZE is the window's choice. After 0 it is
  // ignored, and the scaled size set just above stays in force.
  if (answered && !remote.get(&agreed, sizeof agreed)) return fail("remote size");
  const RECT suggested{now.left, now.top, now.left + agreed.cx, now.top + agreed.cy};
  if (const char* failed = sendDpiChanged(top, remote, sizeof(SIZE), to, suggested)) return fail(failed);
  SIZE frameBefore{};
  SIZE frame{};
  // Computed after the move from the window's current styles. A failure here ends the command with
  // an error although both messages have been delivered.
  if (!frameAtDpi(top, m.from, frameBefore) || !frameAtDpi(top, to, frame)) return fail("AdjustWindowRectExForDpi");
  // Lets a test tell the sizes apart: now is the size before the move, pending the one offered,
  // ratio the plain scaling, and w and h the size finally used. When answered is 0, w and h equal
  // the ratio fields.
  Record("dpiscaledsize")
      .field("answered", answered ? 1 : 0)
      .field("noww", static_cast<long long>(now.right - now.left))
      .field("nowh", static_cast<long long>(now.bottom - now.top))
      .field("pendingw", static_cast<long long>(pending.cx))
      .field("pendingh", static_cast<long long>(pending.cy))
      .field("ratiow", static_cast<long long>(byRatio.cx))
      .field("ratioh", static_cast<long long>(byRatio.cy))
      .field("w", static_cast<long long>(agreed.cx))
      .field("h", static_cast<long long>(agreed.cy));
  recordDpiChanged(to, suggested);
  Record("framebefore")
      .field("dpi", static_cast<long long>(m.from))
      .field("w", static_cast<long long>(frameBefore.cx))
      .field("h", static_cast<long long>(frameBefore.cy));
  Record("frame").field("dpi", static_cast<long long>(to)).field("w", static_cast<long long>(frame.cx)).field(
      "h", static_cast<long long>(frame.cy));
  return ok;
}

// The GDI and USER objects that a process holds, as Task Manager counts them.
int cmdGuiResources(const Args& a) {
  const DWORD pid = findProcess(a[0]);
  if (!pid) return missing("no process", a[0]);
  HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, pid);
  if (!process) return fail("OpenProcess", a[0]);
  // GetGuiResources returns 0 both on failure and for a process that holds no such objects.
  // Clearing the last error before each call makes the two distinguishable.
  SetLastError(0);
  const DWORD gdi = GetGuiResources(process, 0 /* GR_GDIOBJECTS */);
  const DWORD gdiError = GetLastError();
  SetLastError(0);
  const DWORD user = GetGuiResources(process, 1 /* GR_USEROBJECTS */);
  const DWORD userError = GetLastError();
  CloseHandle(process);
  // An error of 0 means that both counts are real. Otherwise it is the first call's error or, if
  // that one went well, the second's, and the exit code is still 0.
  Record("guiresources")
      .field("pid", pid)
      .field("gdi", gdi)
      .field("user", user)
      .field("error", gdiError ? gdiError : userError);
  return ok;
}

int cmdForeground(const Args&) {
  HWND window = GetForegroundWindow();
  // There may be no foreground window for a moment, for example while activation changes. That is
  // reported as empty fields, not as a failure.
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
  // From here on the window is found by its new title only, so later commands must use that one.
  if (!send(top, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(a[1].c_str()))) return fail("WM_SETTEXT");
  Record("retitled").field("title", windowText(top));
  return ok;
}

// Reads every key's state once, which clears the "pressed since the last
// call" bits that would otherwise reach the next program as phantom presses.
int cmdClearKeys(const Args&) {
  int pressed = 0;
  // Virtual-key codes run from 1 to 255. Only the lowest bit counts here; the highest one, which
  // says that the key is down right now, is ignored.
  for (int key = 1; key < 256; ++key)
    if (GetAsyncKeyState(key) & 1) ++pressed;
  Record("cleared").field("pressed", pressed);
  return ok;
}

int cmdKeyState(const Args& a) {
  unsigned long key = 0;
  if (!parseNumber(a[0], key) || key > 255) return usage;
  // state follows the messages that this program's own thread has taken from its queue, while
  // async is the state at this moment, so they may differ. The casts prevent sign extension: a key
  // that is down gives 32768, not -32768.
  Record("keystate")
      .field("vk", static_cast<long long>(key))
      .field("state", static_cast<long long>(static_cast<unsigned short>(GetKeyState(static_cast<int>(key)))))
      .field("async", static_cast<long long>(static_cast<unsigned short>(GetAsyncKeyState(static_cast<int>(key)))));
  return ok;
}

int cmdClose(const Args& a) {
  HWND top = topWindow(a[0]);
  if (!top) return notFound;
  // Posted, so the window may still be open when the record appears, and it may also decline to
  // close. The record echoes the title given, as the window itself may be gone already.
  if (!PostMessageW(top, WM_CLOSE, 0, 0)) return fail("post");
  Record("closed").field("title", a[0]);
  return ok;
}

int cmdMove(const Args& a) {
  HWND top = topWindow(a[0]);
  long x = 0, y = 0;
  if (!top) return notFound;
  if (!parseInt(a[1], x) || !parseInt(a[2], y)) return usage;
  // The flags make the two zeros for the size meaningless and keep the window's place in the
  // stacking order and the current activation, so a move disturbs nothing else.
  if (!SetWindowPos(top, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE)) return fail("move");
  Record("moved").field("title", a[0]);
  return ok;
}

int cmdScreenshot(const Args& a) {
  long x = 0, y = 0, width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  // The area is used only when all four of its numbers are given; otherwise the whole primary
  // screen is taken. It may start at negative coordinates, as monitors to the left of or above the
  // primary one do.
  if (a.size() == 5 && !(parseInt(a[1], x) && parseInt(a[2], y) && parseInt(a[3], width) && parseInt(a[4], height)))
    return usage;
  if (width <= 0 || height <= 0) return usage;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top row first
  info.bmiHeader.biPlanes = 1;
  // With 4 bytes per pixel the rows need no padding, which lets the loop below treat the picture
  // as one run of width times height pixels.
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* pixels = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
  bool copied = false;
  std::vector<std::uint8_t> rgb;
  if (bitmap) {
    HGDIOBJ old = SelectObject(memory, bitmap);
    copied = BitBlt(memory, 0, 0, width, height, screen, x, y, SRCCOPY) != 0;
    // GDI may hold drawing calls back in a batch. As the pixels are read straight from memory
    // below, the copy has to be finished first.
    GdiFlush();
    const auto* bgra = static_cast<const std::uint8_t*>(pixels);
    rgb.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    for (std::size_t i = 0; i < static_cast<std::size_t>(width) * static_cast<std::size_t>(height); ++i) {
      // The bitmap stores blue, green, red and an unused byte; the PNG writer is given red, green
      // and blue, 3 bytes per pixel.
      rgb.push_back(bgra[i * 4 + 2]);
      rgb.push_back(bgra[i * 4 + 1]);
      rgb.push_back(bgra[i * 4]);
    }
    // The bitmap has to be out of the DC before it can be deleted.
    SelectObject(memory, old);
    DeleteObject(bitmap);
  }
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  // Also reached when no bitmap could be created, since copied is then still false. Everything has
  // been released by now.
  if (!copied) return fail("BitBlt");
  const std::vector<std::uint8_t> png = inspector::encodePng(width, height, rgb);
  // Opened only once the picture is complete, so a failed capture leaves an existing file alone.
  // On success CREATE_ALWAYS replaces it.
  HANDLE file = CreateFileW(a[0].c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return fail("create", a[0]);
  DWORD written = 0;
  const bool wrote = WriteFile(file, png.data(), static_cast<DWORD>(png.size()), &written, nullptr) && written == png.size();
  CloseHandle(file);
  if (!wrote) return fail("write", a[0]);
  Record("screenshot").field("file", a[0]).field("w", static_cast<long long>(width)).field("h", static_cast<long long>(height));
  return ok;
}

LRESULT CALLBACK plainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Ends the loop in cmdWindow. A WM_CLOSE goes to DefWindowProcW, which destroys the window and
  // so leads here; the close command can thus end an inspector that is showing a window.
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// A window of its own, for a test that needs some other program in front.
// Its class is "InspectorWindow".
int cmdWindow(const Args& a) {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = plainWindowProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  // A system colour serves as a class brush when 1 is added to its number.
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  windowClass.lpszClassName = L"InspectorWindow";
  if (!RegisterClassW(&windowClass)) return fail("register");
  HWND window = CreateWindowExW(0, windowClass.lpszClassName, a[0].c_str(), WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20,
                                200, 120, nullptr, nullptr, windowClass.hInstance, nullptr);
  if (!window) return fail("create");
  // Written before the loop starts, so a test can wait for this line to know that the window
  // exists. The command itself runs on until the window is closed.
  Record("window").field("title", a[0]);
  MSG message;
  // GetMessageW returns 0 for WM_QUIT and -1 for an error; comparing with 0 ends the loop in both
  // cases.
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return ok;
}

// minArgs is only a lower bound. It must cover each argument that the command reads without
// checking the count itself, since main checks nothing more; optional arguments are the command's
// own business.
struct Command {
  const wchar_t* name;
  std::size_t minArgs;
  int (*run)(const Args&);
  const char* help;
};

// This table drives both the dispatch in main and the usage text, so a new command needs just its
// function and one entry here.
const Command commands[] = {
    {L"tree", 1, cmdTree, "tree <title>"},
    {L"text", 2, cmdText, "text <title> <control id>"},
    {L"pids", 1, cmdPids, "pids <image name>"},
    {L"read", 3, cmdRead, "read <image name> <addr> <len> [<addr> <len>]..."},
    {L"write", 3, cmdWrite, "write <image name> <addr> <hex bytes>"},
    {L"click", 2, cmdClick, "click <title> <control id>"},
    {L"listclick", 3, cmdListClick, "listclick <title> <list id> <index>"},
    {L"hover", 3, cmdHover, "hover <title> <list id> <index, -1 for below the items>"},
    {L"leave", 2, cmdLeave, "leave <title> <control id>"},
    {L"settext", 3, cmdSetText, "settext <title> <control id> <text>"},
    {L"scroll", 3, cmdScroll, "scroll <title> <slider id> <pos>"},
    {L"tab", 2, cmdTab, "tab <title> <index>"},
    {L"messagebox", 0, cmdMessageBox, "messagebox [--look]"},
    {L"windows", 1, cmdWindows, "windows <image name>"},
    {L"fontmetrics", 3, cmdFontMetrics, "fontmetrics <face> <hundredths of a point> <dpi>"},
    {L"dpichange", 3, cmdDpiChange, "dpichange <title> <dpi now> <new dpi>"},
    {L"dpimove", 3, cmdDpiMove, "dpimove <title> <dpi now> <new dpi> [<pending width> <pending height>]"},
    {L"guiresources", 1, cmdGuiResources, "guiresources <image name>"},
    {L"foreground", 0, cmdForeground, "foreground"},
    {L"clearkeys", 0, cmdClearKeys, "clearkeys"},
    {L"keystate", 1, cmdKeyState, "keystate <virtual-key code>"},
    {L"close", 1, cmdClose, "close <title>"},
    {L"move", 3, cmdMove, "move <title> <x> <y>"},
    {L"screenshot", 1, cmdScreenshot, "screenshot <file.png> [<x> <y> <w> <h>]"},
    {L"window", 1, cmdWindow, "window <title>"},
    {L"retitle", 2, cmdRetitle, "retitle <title> <new title>"},
};

// Returns the exit code for bad usage, so callers can print the list and leave in one statement.
int printUsage() {
  std::string text = "usage:\n";
  for (const Command& command : commands) text += std::string("  inspector ") + command.help + "\n";
  emit(text);
  return usage;
}

}  // namespace

int main() {
  // Coordinates in the pixels that the trainer sees, whatever the system DPI:
  // a DPI-unaware look would be scaled to 96 DPI.
  SetProcessDPIAware();
  int count = 0;
  // Takes the command line from Windows in UTF-16, because the arguments of a plain main come in
  // the system code page, which can lose characters of a window title.
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!argv || count < 2) return printUsage();
  // Skips the program and the command name, so a[0] is the command's first argument. The strings
  // are copied, which is why argv can be freed before the command runs.
  Args args(argv + 2, argv + count);
  const std::wstring name = argv[1];
  LocalFree(argv);
  for (const Command& command : commands) {
    if (name != command.name) continue;
    // Checked before the call, because the commands index their required arguments directly.
    if (args.size() < command.minArgs) return printUsage();
    const int result = command.run(args);
    // A command that finds its arguments malformed returns usage and gets the same help text as an
    // unknown command; the other codes pass through unchanged.
    return result == usage ? printUsage() : result;
  }
  return printUsage();
}
