// The window in front, as a test puts it there: its process and its title.
#pragma once

#include <cwchar>

#include "platform/input.h"
#include "support/fake_game.h"

namespace marrowkit::testing {

inline constexpr ProcessId fakeTrainerPid = 4321;
inline constexpr ProcessId fakeOtherPid = 777;  // some other program

struct FakeDesktop : Desktop {
  ForegroundWindow foreground() override { return front; }
  ProcessId ownProcess() override { return fakeTrainerPid; }

  // Cut to fit as the Windows half cuts it.
  void putInFront(ProcessId process, const wchar_t* title) {
    front = ForegroundWindow{};
    front.process = process;
    std::wcsncpy(front.title, title, ForegroundWindow::titleCapacity - 1);
  }
  void nothingInFront() { front = ForegroundWindow{}; }

  ForegroundWindow front;
};

}  // namespace marrowkit::testing
