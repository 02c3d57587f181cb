// The keyboard, the foreground-window test and sound, as the hotkeys use them.
#pragma once

namespace marrowkit {

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // GetAsyncKeyState(vk) != 0: down now, or pressed since the last call.
  virtual bool keyPressed(int vk) = 0;
  // Bit 0x8000 of GetKeyState(vk) (Shift 0x10, Alt 0x12, Ctrl 0x11).
  virtual bool modifierDown(int vk) = 0;
};

class Desktop {
 public:
  virtual ~Desktop() = default;
  // Whether the foreground window is the top-level window with exactly this
  // title, a terminated string (FindWindowW takes it as it is, uncopied).
  virtual bool foregroundHasTitle(const wchar_t* title) = 0;
};

class SoundPlayer {
 public:
  virtual ~SoundPlayer() = default;
  // Starts one of the program's WAVE resources ("beep", "clack") and returns at once.
  virtual void play(const char* resourceName) = 0;
};

}  // namespace marrowkit
