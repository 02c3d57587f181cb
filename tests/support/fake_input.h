// The keyboard, the window in front and the sound, as the tests set them.
#pragma once

#include <cwchar>
#include <set>
#include <string>
#include <vector>

#include "platform/input.h"
#include "support/fake_game.h"

namespace marrowkit::testing {

inline constexpr ProcessId fakeTrainerPid = 4321;
inline constexpr ProcessId fakeOtherPid = 777;  // some other program

// GetAsyncKeyState as Windows documents it: nonzero while the key is down, and
// also once after it went down since the last call, which that call clears.
// A modifier reads as it is now.
struct FakeKeyboard : Keyboard {
  bool keyPressed(int vk) override {
    ++polls;
    const bool result = everythingDown || down.count(vk) != 0 || pressedSince.count(vk) != 0;
    pressedSince.erase(vk);
    return result;
  }
  bool modifierDown(int vk) override { return everythingDown || down.count(vk) != 0; }

  void tap(int vk) { pressedSince.insert(vk); }  // down and up between two reads
  void hold(int vk) {
    down.insert(vk);
    pressedSince.insert(vk);
  }

  std::set<int> down;          // keys and modifiers held now
  std::set<int> pressedSince;  // went down since they were last read
  bool everythingDown = false;
  int polls = 0;  // keys read
};

// The window in front, as a test puts it there: its process and its title.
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

// The game's window is in front.
struct GameInFront : FakeDesktop {
  GameInFront() { putInFront(fakeGamePid, L"Just Cause 2"); }
};

// Keeps the names of the sounds played, in order.
struct FakeSound : SoundPlayer {
  void play(const char* resourceName) override { played.emplace_back(resourceName); }
  std::vector<std::string> played;
};

}  // namespace marrowkit::testing
