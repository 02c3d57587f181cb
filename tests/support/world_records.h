// Where the tests' games keep the records that the game reaches through its
// pointer cells, and the link between the player's static pointer and the
// player block. One place, so that no two records of a test's game overlap.
#pragma once

#include "platform/process.h"

namespace marrowkit::testing {

inline constexpr GameAddress firstLink = 0x02100000;  // the static pointer's target
inline constexpr GameAddress playerBlock = 0x02000000;
inline constexpr GameAddress entity = 0x03000000;
inline constexpr GameAddress timeRecord = 0x04000000;
inline constexpr GameAddress heatRecord = 0x05000000;

}  // namespace marrowkit::testing
