// Polling the bindings on every timer tick and firing their events. What an
// event does is the window's rules' (app/window_events.h), not the polling's.
#pragma once

#include "platform/input.h"

namespace marrowkit {

extern double curTime;  // tick clock: +0.001 per timer tick
extern bool sounds;     // confirmation sounds on

// Hears the events whose keys fired, in the order of the bindings.
class HotkeyEvents {
 public:
  // Called only by checkKeyBinds, on the window's thread from the timer tick,
  // while hotkeys are live: `event` (a KEYS value) fired, once for a fresh
  // press and again while its key is held, after the repeat delay. The
  // hearer does what the event does (app/window_events.h) before the next
  // binding is polled; it may not change the bindings.
  virtual void fire(int event) = 0;

 protected:
  ~HotkeyEvents() = default;
};

void checkKeyBinds(Keyboard& keyboard, HotkeyEvents& events);
// Reads every bound key once and forgets the answers. GetAsyncKeyState also
// reports a key pressed at any time since it was last asked, so the first poll
// after a spell without polling would fire keys that were pressed in another
// program; this read takes those presses away and leaves the keys held now.
void discardStalePresses(Keyboard& keyboard);

}  // namespace marrowkit
