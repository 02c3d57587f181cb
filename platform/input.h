// The seams to the keyboard, the window in front and sound, as the hotkeys use
// them. Windows' are in windows/input.cpp; tests use fakes.
#pragma once

#include "platform/process.h"

namespace marrowkit {

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // GetAsyncKeyState(vk) != 0: down now, or pressed since the last call.
  virtual bool keyPressed(int vk) = 0;
  // Bit 0x8000 of GetAsyncKeyState(vk) (Shift 0x10, Alt 0x12, Ctrl 0x11): the
  // modifier as it is now, whichever program has the keyboard.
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
  virtual ForegroundWindow foreground() = 0;
  // The trainer's own process.
  virtual ProcessId ownProcess() = 0;
};

class SoundPlayer {
 public:
  virtual ~SoundPlayer() = default;
  // Starts one of the program's WAVE resources ("beep", "clack") and returns at once.
  virtual void play(const char* resourceName) = 0;
};

}  // namespace marrowkit
