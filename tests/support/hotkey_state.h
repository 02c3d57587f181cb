// The hotkeys' program-wide state, the bindings (keyBinds), the tick clock
// (curTime) and the sound switch (sounds), as a program start finds it. The
// tests and benches share one process, so each starts from it.
#pragma once

#include "hotkeys/keys.h"
#include "hotkeys/polling.h"

namespace marrowkit::testing {

inline void resetHotkeyState() {
  keyBinds = keybinds();
  curTime = 0.0;
  sounds = false;
}

// A fixture's member: the state is reset when the test begins and again when
// it ends, so that no test sees what another left.
struct FreshHotkeyState {
  FreshHotkeyState() { resetHotkeyState(); }
  ~FreshHotkeyState() { resetHotkeyState(); }
  FreshHotkeyState(const FreshHotkeyState&) = delete;
  FreshHotkeyState& operator=(const FreshHotkeyState&) = delete;
};

}  // namespace marrowkit::testing
