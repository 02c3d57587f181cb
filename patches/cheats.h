// The trainer's cheats by name. The patch catalogue, the lists' items and the
// hotkey events each name the cheat of their row, and every number that the
// rest of the program uses (patch ids, item indices) is derived from where the
// named rows stand; so inserting a row moves no other cheat's number.
#pragma once

#include <cstdint>

namespace marrowkit {

// Their order means nothing: the rows find each other by name.
enum class Cheat : std::uint8_t {
  infiniteHealth,
  infiniteAmmo,
  strongRope,
  multipleRopes,
  invisibleCrosshair,
  antiHeat,
  resistExplosions,
  freezeTimeOfDay,
  superSpeedTimeOfDay,
  count,  // not a cheat: how many there are; keep it last
};

inline constexpr int cheatCount = static_cast<int>(Cheat::count);

}  // namespace marrowkit
