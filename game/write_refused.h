// The program-wide report of a write that the game refused: every edit, patch,
// spawn and hour that could not land in the game says the same words.
#pragma once

#include <string_view>

#include "platform/session.h"

namespace marrowkit {

inline constexpr std::string_view couldntWriteText = "COULDN'T WRITE TO MEMORY!";
inline void couldntWrite(Session& session) { session.window.setStatus(couldntWriteText); }

}  // namespace marrowkit
