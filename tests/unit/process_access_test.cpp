#include <gtest/gtest.h>

#include "game/process_access.h"
#include "support/fake_game.h"
#include "support/fake_window.h"

namespace marrowkit {
namespace {

using testing::FakeGame;
using testing::FakeProcesses;
using testing::FakeWindow;
using testing::ProcessEntry;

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
    EXPECT_EQ(processes.snapshots, 1) << "one fresh snapshot per lookup";
  }
}

TEST(FindProcess, StopsWalkingTheSnapshotAtTheFirstMatch) {
  FakeGame game;
  FakeProcesses processes(game);
  processes.processList = {{4, L"System"}, {5, L"JustCause2.exe"}, {6, L"a.exe"}, {7, L"b.exe"}};
  EXPECT_EQ(FindProcess(processes), 5u);
  EXPECT_EQ(processes.visited, 2);
}

TEST(NameInBuffer, EndsAtTheFirstNulOrAtTheEndOfTheBuffer) {
  struct Case {
    int line;
    std::wstring buffer;  // all of the buffer, NULs included
    std::wstring name;
  };
  const Case cases[] = {
      {__LINE__, std::wstring(L"JustCause2.exe\0garbage", 22), L"JustCause2.exe"},
      {__LINE__, std::wstring(L"\0JustCause2.exe", 15), L""},
      {__LINE__, L"JustCause2.exe", L"JustCause2.exe"},  // no NUL: the whole buffer
      {__LINE__, std::wstring(260, L'x'), std::wstring(260, L'x')},
      {__LINE__, L"", L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(nameInBuffer(c.buffer.data(), c.buffer.size()), c.name);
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
