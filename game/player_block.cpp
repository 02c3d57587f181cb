#include "game/player_block.h"

#include <string>

#include "game/addresses.h"
#include "game/hex.h"

namespace marrowkit {
namespace {

constexpr std::string_view notFound =
    "Player block was not found! Are you sure you are in-game? \n ";

}  // namespace

PlayerChain walkPlayerChain(GameMemory& game) {
  using Stop = PlayerChain::Stop;
  PlayerChain walk;
  std::uint32_t firstLink = 0;
  if (!game.readValue(playerStaticPointer, firstLink)) return walk;
  walk.stop = Stop::firstLinkZero;
  if (firstLink == 0) return walk;
  walk.secondLinkCell = firstLink + chain::playerBlockLink;  // wraps like the game's 32 bits
  walk.stop = Stop::secondLinkUnreadable;
  if (!game.readValue(walk.secondLinkCell, walk.block)) return walk;
  walk.stop = walk.block == 0 ? Stop::secondLinkZero : Stop::found;
  return walk;
}

int getPlayerBlock(Session& session, GameMemory& hProc) {
  auto fail = [&](std::string_view why) {
    session.window.showErrorBox(std::string(notFound) + std::string(why));
    return 0;
  };

  const PlayerChain walk = walkPlayerChain(hProc);
  switch (walk.stop) {
    case PlayerChain::Stop::cellUnreadable:
      return fail("Memory couldn't be read @ static pointer");
    case PlayerChain::Stop::firstLinkZero:
      return fail("1st player block is 0x0.");
    case PlayerChain::Stop::secondLinkUnreadable:
      return fail("Memory couldn't be read @ " + upperHex(walk.secondLinkCell));
    case PlayerChain::Stop::secondLinkZero:
      session.playerBlockAddress = 0;
      return fail("2nd player block is 0x0");
    case PlayerChain::Stop::found:
      break;
  }
  session.playerBlockAddress = walk.block;
  session.window.setPlayerBoxText("Player block at 0x" + upperHex(walk.block));
  return 1;
}

}  // namespace marrowkit
