// The game process through kernel32 and advapi32.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <tlhelp32.h>

#include <iterator>

#include "windows/adapters.h"
#include "windows/unique_any.h"

namespace marrowkit::win32 {

namespace {

constexpr DWORD allAccess = 0x1FFFFF;
constexpr DWORD adjustAndQuery = TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY;  // 0x28
static_assert(adjustAndQuery == 0x28);
// Checked in 32-bit builds only; with 8-byte pointers the first half is true and the size is free
// to differ.
static_assert(sizeof(void*) != 4 || sizeof(PROCESSENTRY32W) == 556,
              "the snapshot entry as a 32-bit program passes it");

// Keeps one process handle for its whole life. The constructor cannot report a failed OpenProcess,
// so callers ask opened() before they read or write.
class OpenProcessMemory final : public GameMemory {
 public:
  explicit OpenProcessMemory(ProcessId pid) : process_(OpenProcess(allAccess, FALSE, pid)) {}

  bool opened() const override { return process_.valid(); }
  bool read(GameAddress address, void* out, std::size_t size) override {
    // False if any part of the range cannot be read, so out counts only after true.
    return ReadProcessMemory(process_.get(), reinterpret_cast<LPCVOID>(std::uintptr_t{address}),
                             out, size, nullptr) != 0;
  }
  bool write(GameAddress address, const void* data, std::size_t size) override {
    return WriteProcessMemory(process_.get(), reinterpret_cast<LPVOID>(std::uintptr_t{address}),
                              data, size, nullptr) != 0;
  }

 private:
  ProcessHandle process_;
};

}  // namespace

void Processes::forEachProcess(ProcessVisitor& visitor) {
  SnapshotHandle snap(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snap.valid()) return;
  PROCESSENTRY32W entry{};
  // Process32FirstW fails unless the size is set beforehand.
  entry.dwSize = sizeof(entry);
  for (BOOL more = Process32FirstW(snap.get(), &entry); more;
       more = Process32NextW(snap.get(), &entry)) {
    // A visitor that returns false ends the walk early, and the snapshot handle closes on the way
    // out.
    if (!visitor.visit(entry.th32ProcessID, nameInBuffer(entry.szExeFile, std::size(entry.szExeFile)))) {
      return;
    }
  }
}

std::unique_ptr<GameMemory> Processes::open(ProcessId pid) {
  // Gives an object even when the process could not be opened; its opened() is false then.
  return std::make_unique<OpenProcessMemory>(pid);
}

DebugPrivilegeResult Processes::enableDebugPrivilege() {
  TokenHandle token;
  if (!OpenProcessToken(GetCurrentProcess(), adjustAndQuery, token.put())) {
    return DebugPrivilegeResult::tokenNotOpened;
  }
  TOKEN_PRIVILEGES request{};
  request.PrivilegeCount = 1;
  // The system gives a privilege's LUID at run time, so it is looked up by name rather than
  // written here.
  if (!LookupPrivilegeValueW(nullptr, L"SeDebugPrivilege", &request.Privileges[0].Luid)) {
    return DebugPrivilegeResult::privilegeUnknown;
  }
  request.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
  // 4 bytes of count, 8 of LUID and 4 of attributes: room for exactly one privilege.
  static_assert(sizeof(request) == 16);
  if (!AdjustTokenPrivileges(token.get(), FALSE, &request, sizeof(request), nullptr, nullptr)) {
    return DebugPrivilegeResult::adjustFailed;
  }
  return DebugPrivilegeResult::enabled;
}

}  // namespace marrowkit::win32
