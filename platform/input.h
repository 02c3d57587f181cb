// The seams to the keyboard, the window in front and sound, as the hotkeys use
// them. Windows' are in windows/input.cpp; tests use fakes.
#pragma once

#include "platform/process.h"

namespace marrowkit {

// Asked only while the game's window or the trainer's is in front.
class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // Called by the polling, once per bound key and tick, and to forget stale
  // presses: true when key `vk` is down now or was pressed since it was last
  // asked (GetAsyncKeyState(vk) != 0). Asking takes that press away.
  virtual bool keyPressed(int vk) = 0;
  // Called by the polling for a key that is pressed: whether the modifier
  // `vk` (Shift 0x10, Alt 0x12, Ctrl 0x11) is down now, whichever program has
  // the keyboard (bit 0x8000 of GetAsyncKeyState). Remembers nothing.
  virtual bool modifierDown(int vk) = 0;
};

// The window in front at one moment.
struct ForegroundWindow {
  // Long enough that a title cut to fit can never equal a shorter one the
  // trainer compares with ("Just Cause 2").
  static constexpr int titleCapacity = 32;

  ProcessId process = 0;  // the process that owns it; 0: no window is in front
  // Its title, cut to titleCapacity - 1 characters and terminated.
  wchar_t title[titleCapacity] = {};
};

class Desktop {
 public:
  virtual ~Desktop() = default;
  // Called by the trainer on every tick, to know whether the hotkeys are
  // live: the window in front now; process 0 when none is.
  virtual ForegroundWindow foreground() = 0;
  // Called with foreground(): the trainer's own process id, never 0.
  virtual ProcessId ownProcess() = 0;
};

class SoundPlayer {
 public:
  virtual ~SoundPlayer() = default;
  // Called by a hotkey's list toggle while sounds are on: starts one of the
  // program's WAVE resources ("beep", "clack"), cutting off one still
  // playing, and returns at once. A sound that cannot be played is not heard;
  // nothing is reported.
  virtual void play(const char* resourceName) = 0;
};

}  // namespace marrowkit
