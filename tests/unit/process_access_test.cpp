#include <gtest/gtest.h>

#include "game/process_access.h"
#include "support/fake_game.h"
#include "support/fake_window.h"

namespace marrowkit {
namespace {

using testing::FakeGame;
using testing::FakeProcesses;
using testing::FakeWindow;

TEST(FindProcess, MatchesTheImageNameInAnyLetterCaseAndTakesTheFirstMatch) {
  struct Case {
    int line;
    std::vector<ProcessEntry> processes;
    ProcessId expected;
  };
  const Case cases[] = {
      {__LINE__, {}, 0},
      {__LINE__, {{4, L"System"}, {8, L"explorer.exe"}}, 0},
      {__LINE__, {{4, L"System"}, {77, L"JustCause2.exe"}}, 77},
      {__LINE__, {{66, L"JUSTCAUSE2.EXE"}}, 66},
      {__LINE__, {{66, L"justcause2.exe"}}, 66},
      {__LINE__, {{5, L"JustCause2.exe"}, {9, L"JustCause2.exe"}}, 5},
      {__LINE__, {{5, L"JustCause2.exe.bak"}, {6, L"JustCause2"}, {7, L"C:\\JustCause2.exe"}}, 0},
      {__LINE__, {{5, L"JustCause3.exe"}, {9, L"jUSTcAUSE2.eXE"}}, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    FakeGame game;
    FakeProcesses processes(game);
    processes.processList = c.processes;
    EXPECT_EQ(FindProcess(processes), c.expected);
  }
}

TEST(EnableDebugPriv, ReportsOnlyAFailureAndWhereItStopped) {
  struct Case {
    int line;
    DebugPrivilegeResult result;
    std::string status;
  };
  const Case cases[] = {
      {__LINE__, DebugPrivilegeResult::enabled, " "},
      {__LINE__, DebugPrivilegeResult::tokenNotOpened, "Failed - Code #0"},
      {__LINE__, DebugPrivilegeResult::privilegeUnknown, "Failed - Code #1"},
      {__LINE__, DebugPrivilegeResult::adjustFailed, "Failed - Code #2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    FakeGame game;
    FakeProcesses processes(game);
    FakeWindow window;
    Session session(processes, window);
    processes.debugPrivilege = c.result;
    EnableDebugPriv(session);
    EXPECT_EQ(window.status(), c.status);
  }
}

}  // namespace
}  // namespace marrowkit
