// Commands on processes found by image name: their ids, their memory read
// and written as the trainer does it, and the GUI objects they hold.
#include <windows.h>
#include <tlhelp32.h>

#include <cstdint>
#include <cwchar>
#include <string>
#include <vector>

#include "commands.h"
#include "record.h"

namespace inspector {
namespace {

// Finds processes by image name in a Toolhelp snapshot and then lists their ids, copies ranges of
// their memory out or in, or counts their GUI objects. Names are compared without regard to case.
// Commands that need one process take the first match in the snapshot; id 0 stands for both no
// match and no snapshot, and they answer it with a "no process" record. Reading and writing share
// one owning handle type, and bytes cross the command line as hex text.
DWORD findProcess(const std::wstring& image) {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return 0;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  DWORD pid = 0;
  for (BOOL more = Process32FirstW(snapshot, &entry); more && !pid; more = Process32NextW(snapshot, &entry))
    if (_wcsicmp(entry.szExeFile, image.c_str()) == 0) pid = entry.th32ProcessID;
  CloseHandle(snapshot);
  return pid;
}

// Owns the process handle for one command, so that each early return closes it. Id 0 or a refused
// OpenProcess leaves it null, which callers test through get() before use. Copying is deleted
// because two owners would close the same handle twice.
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

// Two upper-case digits per byte, high half first: 0x4A gives digits[4] and digits[10], "4A".
std::string hexBytes(const std::vector<unsigned char>& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (const unsigned char b : bytes) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

// Spaces are dropped before the digits are paired, so "90 90" and "9090" give the same two bytes,
// while "90 9" leaves three digits and fails. After a failure `out` may already hold the pairs
// before the bad one.
bool parseHex(const std::wstring& text, std::vector<unsigned char>& out) {
  std::wstring digits;
  for (const wchar_t c : text)
    if (c != L' ') digits += c;
  if (digits.empty() || digits.size() % 2) return false;
  for (std::size_t i = 0; i < digits.size(); i += 2) {
    wchar_t* end = nullptr;
    const std::wstring pair = digits.substr(i, 2);
    const unsigned long value = std::wcstoul(pair.c_str(), &end, 16);
    // wcstoul stops at the first character that is no hex digit: for "4G" `end` points at the G,
    // not at the terminator.
    if (*end != L'\0') return false;
    out.push_back(static_cast<unsigned char>(value));
  }
  return true;
}

}  // namespace

// Unlike findProcess, this goes through the whole snapshot and writes a record per match. No match
// is not an error: the answer is empty and the exit code still ok.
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

// read <image> <addr> <len> [<addr> <len>]...
int cmdRead(const Args& a) {
  // The image name plus whole address and length pairs always makes an odd count: two ranges are 5
  // arguments.
  if (a.size() < 3 || a.size() % 2 == 0) return usage;
  const DWORD pid = findProcess(a[0]);
  if (!pid) return missing("no process", a[0]);
  ProcessHandle process(pid);
  if (!process.get()) return fail("open", a[0]);
  for (std::size_t i = 1; i < a.size(); i += 2) {
    unsigned long address = 0, length = 0;
    // One range may be at most 0x100000 bytes (1 MiB), which bounds the buffer allocated below.
    if (!parseNumber(a[i], address) || !parseNumber(a[i + 1], length) || length > 0x100000) return usage;
    std::vector<unsigned char> bytes(length);
    SIZE_T done = 0;
    if (!ReadProcessMemory(process.get(), reinterpret_cast<void*>(static_cast<std::uintptr_t>(address)), bytes.data(),
                           length, &done) ||
        done != length) {
      Record("error").hex("addr", address).field("what", "read").field("code", GetLastError());
      return failed;
    }
    // Written at the end of this statement, so ranges read before a failing one stay in the
    // output.
    Record("bytes").hex("addr", address).field("hex", hexBytes(bytes));
  }
  return ok;
}

// write <image> <addr> <hex bytes>
int cmdWrite(const Args& a) {
  unsigned long address = 0;
  std::vector<unsigned char> bytes;
  // Arguments are parsed before the process is looked up, so a malformed one gives the usage
  // answer whether or not the process runs.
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

// The GDI and USER objects that a process holds, as Task Manager counts them.
int cmdGuiResources(const Args& a) {
  const DWORD pid = findProcess(a[0]);
  if (!pid) return missing("no process", a[0]);
  HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, pid);
  if (!process) return fail("OpenProcess", a[0]);
  // GetGuiResources returns 0 both on failure and for a process without such objects. Clearing the
  // last error before each call lets the error field tell the two apart.
  SetLastError(0);
  const DWORD gdi = GetGuiResources(process, 0 /* GR_GDIOBJECTS */);
  const DWORD gdiError = GetLastError();
  SetLastError(0);
  const DWORD user = GetGuiResources(process, 1 /* GR_USEROBJECTS */);
  const DWORD userError = GetLastError();
  CloseHandle(process);
  Record("guiresources")
      .field("pid", pid)
      .field("gdi", gdi)
      .field("user", user)
      .field("error", gdiError ? gdiError : userError);
  return ok;
}

}  // namespace inspector
