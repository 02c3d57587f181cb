// The 22 hotkey events, their bindings and the key-description parser.
#pragma once

#include <cstdint>
#include <string_view>

namespace marrowkit {

enum KEYS : std::int32_t {
  infinitehealth, infiniteammo, strongrope, multipleropes, invisiblecrosshair,
  antiheat, resistexplosions, freezedaytime, superspeeddaytime,
  daytimedawn, daytimenoon, daytimedusk, daytimenight,
  spawn1, spawn2, spawn3, spawn4, spawn5, spawn6, spawn7, spawn8, spawn9,
};
inline constexpr int keyEventCount = 22;

// Configuration names of the events, indexed by KEYS.
extern const std::string_view keyEventNames[keyEventCount];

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
