// The bindings of the hotkey events and the key-description parser.
#pragma once

#include <cstdint>

#include "hotkeys/events.h"

namespace marrowkit {

// One binding.
struct key {
  std::int32_t keyCode = -1;  // virtual-key code; -1: no key
  bool shift = false;
  bool alt = false;
  bool ctrl = false;
  double readyAt = 0.0;  // curTime from which the event may fire again
};

class keybinds {
 public:
  keybinds() = default;
  keybinds(const keybinds&) = default;
  keybinds& operator=(const keybinds&) = default;
  virtual ~keybinds() = default;

  key keys[keyEventCount];
};

extern keybinds keyBinds;

// Parses a key description such as "!-f2" into the binding of event k.
void setKey(KEYS k, const char* c);

}  // namespace marrowkit
