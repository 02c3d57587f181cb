#include "game/process_access.h"

#include <cwctype>

namespace marrowkit {

bool sameIgnoringAsciiCase(std::wstring_view a, std::wstring_view b) {
  if (a.size() != b.size()) return false;
  auto fold = [](wchar_t c) { return (c >= L'A' && c <= L'Z') ? wchar_t(c - L'A' + L'a') : c; };
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (fold(a[i]) != fold(b[i])) return false;
  }
  return true;
}

ProcessId FindProcess(GameProcesses& processes) {
  struct FirstGame final : ProcessVisitor {
    bool visit(ProcessId id, std::wstring_view exeName) override {
      if (!sameIgnoringAsciiCase(exeName, gameImageName)) return true;
      pid = id;
      return false;
    }
    ProcessId pid = 0;
  } first;
  processes.forEachProcess(first);
  return first.pid;
}

void EnableDebugPriv(Session& session) {
  switch (session.processes.enableDebugPrivilege()) {
    case DebugPrivilegeResult::enabled: break;
    case DebugPrivilegeResult::tokenNotOpened: session.window.setStatus("Failed - Code #0"); break;
    case DebugPrivilegeResult::privilegeUnknown: session.window.setStatus("Failed - Code #1"); break;
    case DebugPrivilegeResult::adjustFailed: session.window.setStatus("Failed - Code #2"); break;
  }
}

}  // namespace marrowkit
