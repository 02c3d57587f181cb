// The seam to what a trainer started before the game shows while it waits,
// and to the time that passes between two looks at the game. The Win32 side
// is a small window with a Quit button (windows/waiting_window.cpp); tests
// use a fake that only counts.
#pragma once

namespace marrowkit {

class WaitingSign {
 public:
  virtual ~WaitingSign() = default;
  // Shows that the trainer waits for the game. It never takes the keyboard
  // focus: the game may be starting in front and must keep it.
  virtual void show() = 0;
  // Lets about `milliseconds` pass with the sign up, and returns true; or
  // returns false as soon as the player asked to stop waiting.
  virtual bool pause(int milliseconds) = 0;
  // Takes the sign away before the start-up runs or the process ends.
  virtual void hide() = 0;
};

}  // namespace marrowkit
