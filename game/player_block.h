// Resolves the player block from the fixed pointer cell, once, at start-up.
#pragma once

#include <cstdint>

#include "platform/session.h"

namespace marrowkit {

// The pointer chain from the fixed cell to the player block, walked as the
// game holds it, and where the walk stopped.
struct PlayerChain {
  enum class Stop { cellUnreadable, firstLinkZero, secondLinkUnreadable, secondLinkZero, found };
  Stop stop = Stop::cellUnreadable;
  GameAddress secondLinkCell = 0;  // where the second link lies, once the first is known
  std::uint32_t block = 0;         // the second link as read (the block when found)
};
// Reads only: called by the start-up and by each look of the wait for the map.
PlayerChain walkPlayerChain(GameMemory& game);

// 1 when found (playerBlockAddress and player_box are set), 0 after showing
// the error box that names the failing link.
int getPlayerBlock(Session& session, GameMemory& hProc);

}  // namespace marrowkit
