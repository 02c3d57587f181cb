// Resolves the player block from the fixed pointer cell, once, at start-up.
#pragma once

#include "platform/session.h"

namespace marrowkit {

// 1 when found (playerBlockAddress and player_box are set), 0 after showing
// the error box that names the failing link.
int getPlayerBlock(Session& session, GameMemory& hProc);

}  // namespace marrowkit
