// Applies (tf != 0) or removes (tf == 0) trainer patch SEL, 0..9, in the game.
#pragma once

#include "game/session.h"

namespace marrowkit {

void patch(Session& session, int SEL, int tf);

}  // namespace marrowkit
