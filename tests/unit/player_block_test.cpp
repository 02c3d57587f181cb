#include <gtest/gtest.h>

#include "game/addresses.h"
#include "game/player_block.h"
#include "support/fake_game.h"
#include "support/fake_window.h"

namespace marrowkit {
namespace {

using testing::FakeGame;
using testing::FakeProcesses;
using testing::FakeWindow;

const std::string notFound = "Player block was not found! Are you sure you are in-game? \n ";

struct PlayerBlockTest : ::testing::Test {
  FakeGame game;
  FakeProcesses processes{game};
  FakeWindow window;
  Session session{processes, window};

  int resolve() {
    session.gamePid = 1234;
    auto hProc = session.openGame();
    return getPlayerBlock(session, *hProc);
  }
};

TEST_F(PlayerBlockTest, FollowsTheTwoLinksAndShowsTheAddress) {
  game.pokeValue<std::uint32_t>(playerStaticPointer, 0x02000000);
  game.pokeValue<std::uint32_t>(0x02000000 + 0x3570, 0x0ABC0120);
  EXPECT_EQ(resolve(), 1);
  EXPECT_EQ(session.playerBlockAddress, 0x0ABC0120u);
  EXPECT_EQ(window.playerBox, "Player block at 0xABC0120");  // no leading zero
  EXPECT_TRUE(window.errorBoxes.empty());
  EXPECT_TRUE(game.writes.empty());
}

TEST_F(PlayerBlockTest, StaticPointerUnreadableShowsMessageA) {
  EXPECT_EQ(resolve(), 0);
  ASSERT_EQ(window.errorBoxes.size(), 1u);
  EXPECT_EQ(window.errorBoxes[0], notFound + "Memory couldn't be read @ static pointer");
  EXPECT_EQ(window.playerBox, "");
}

TEST_F(PlayerBlockTest, FirstLinkZeroShowsMessageB) {
  game.pokeValue<std::uint32_t>(playerStaticPointer, 0);
  EXPECT_EQ(resolve(), 0);
  ASSERT_EQ(window.errorBoxes.size(), 1u);
  EXPECT_EQ(window.errorBoxes[0], notFound + "1st player block is 0x0.");
}

TEST_F(PlayerBlockTest, SecondLinkUnreadableNamesTheSumInUpperCaseHex) {
  game.pokeValue<std::uint32_t>(playerStaticPointer, 0x00ab0000);
  EXPECT_EQ(resolve(), 0);
  ASSERT_EQ(window.errorBoxes.size(), 1u);
  EXPECT_EQ(window.errorBoxes[0], notFound + "Memory couldn't be read @ AB3570");
}

TEST_F(PlayerBlockTest, SecondLinkAddressWrapsAt32Bits) {
  game.pokeValue<std::uint32_t>(playerStaticPointer, 0xFFFFF000);
  game.failReadAt(0x2570);
  EXPECT_EQ(resolve(), 0);
  ASSERT_EQ(window.errorBoxes.size(), 1u);
  EXPECT_EQ(window.errorBoxes[0], notFound + "Memory couldn't be read @ 2570");
}

TEST_F(PlayerBlockTest, SecondLinkZeroShowsMessageDAndStoresZero) {
  game.pokeValue<std::uint32_t>(playerStaticPointer, 0x02000000);
  game.pokeValue<std::uint32_t>(0x02003570, 0);
  session.playerBlockAddress = 0x55;
  EXPECT_EQ(resolve(), 0);
  ASSERT_EQ(window.errorBoxes.size(), 1u);
  EXPECT_EQ(window.errorBoxes[0], notFound + "2nd player block is 0x0");
  EXPECT_EQ(session.playerBlockAddress, 0u);
}

}  // namespace
}  // namespace marrowkit
