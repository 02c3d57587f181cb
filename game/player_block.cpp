#include "game/player_block.h"

#include <string>

#include "game/addresses.h"
#include "game/hex.h"

namespace marrowkit {
namespace {

constexpr std::string_view notFound =
    "Player block was not found! Are you sure you are in-game? \n ";

}  // namespace

int getPlayerBlock(Session& session, GameMemory& hProc) {
  auto fail = [&](std::string_view why) {
    session.window.showErrorBox(std::string(notFound) + std::string(why));
    return 0;
  };

  std::uint32_t firstLink = 0;
  if (!hProc.readValue(playerStaticPointer, firstLink)) {
    return fail("Memory couldn't be read @ static pointer");
  }
  if (firstLink == 0) return fail("1st player block is 0x0.");

  const GameAddress secondLinkCell = firstLink + chain::playerBlockLink;  // wraps like the game's 32 bits
  std::uint32_t secondLink = 0;
  if (!hProc.readValue(secondLinkCell, secondLink)) {
    return fail("Memory couldn't be read @ " + upperHex(secondLinkCell));
  }
  session.playerBlockAddress = secondLink;
  if (secondLink == 0) return fail("2nd player block is 0x0");

  session.window.setPlayerBoxText("Player block at 0x" + upperHex(secondLink));
  return 1;
}

}  // namespace marrowkit
