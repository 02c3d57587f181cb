#include <gtest/gtest.h>

#include <cstdint>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "game/addresses.h"
#include "game/inject.h"
#include "game/injected_routines.h"
#include "support/fake_world.h"

namespace marrowkit {
namespace {

using testing::Bytes;

Bytes hex(const std::string& text) {
  std::istringstream in(text);
  Bytes out;
  unsigned value;
  while (in >> std::hex >> value) out.push_back(static_cast<std::uint8_t>(value));
  return out;
}

// The routines and hooks as the game build expects them, written out
// independently of the product's tables.
const Bytes routine1 = hex(
    "8B 86 5C 02 00 00 50 51 B9 00 6F 19 01 80 39 00 74 31 C6 01 00 B9 04 6F 19 01 FF 31 B9 08 "
    "6F 19 01 FF 31 3E 8B 0D A4 EB 18 01 C6 41 16 01 B8 40 33 80 00 FF D0 3E 8B 0D A4 EB 18 01 "
    "B8 80 9F 72 00 FF D0 59 58 68 13 DB 67 00 C3");
const Bytes routine2 = hex(
    "51 B9 00 E0 1F 01 80 39 FF 74 0D 8B 09 3E 89 0F B9 00 E0 1F 01 C6 01 FF 59 FF D2 84 C0 75 "
    "06 68 C7 B0 7D 00 C3 68 DC B0 7D 00 C3");
const Bytes routine3 = hex(
    "BF 9C EB 18 01 8B 3F 8B BF 70 35 00 00 8B BF A4 01 00 00 F3 0F 7E 4F 44 F3 0F 7E 47 48 3E "
    "F3 0F 58 05 B8 25 E2 00 F3 0F 7E 57 4C 36 F3 0F 11 4D DC 36 F3 0F 11 45 E0 36 F3 0F 11 55 "
    "E4 68 94 CA 58 00 C3");
const Bytes hook1 = hex("E9 63 93 B1 00 90");
const Bytes hook2 = hex("E9 FB 24 A2 00 90");
const Bytes hook3 = hex("E9 76 25 C7 00");

constexpr std::uint8_t gameCode = 0xCC;  // what the hook sites hold before
const Bytes vehicleSlotBefore = {0x22, 0x56, 0x34, 0x12};

// A game whose caves, slot and hook sites are mapped, the sites holding the
// game's own code.
struct InjectedGame : testing::World {
  InjectedGame() {
    game.map(codeCave, routine1.size());
    game.map(codeCave2, routine2.size());
    game.map(codeCave3, routine3.size());
    game.map(gameLoop, 8, gameCode);
    game.map(vehicleOverride, 8, gameCode);
    game.map(spawnOverride, 8, gameCode);
    game.poke(vehicleIdAddress, vehicleSlotBefore);
  }

  void run() {
    auto hProc = session.openGame();
    testCodeInject(session, *hProc);
  }
};

struct InjectTest : InjectedGame, ::testing::Test {};

TEST_F(InjectTest, EachRoutineLandsBeforeItsHookAndTheSlotIsMarkedEmptyFirst) {
  run();
  struct Expected {
    GameAddress address;
    Bytes bytes;
  };
  const std::vector<Expected> expected = {
      {codeCave, routine1},         {gameLoop, hook1},
      {codeCave2, routine2},        {vehicleIdAddress, {0xFF}},
      {vehicleOverride, hook2},     {codeCave3, routine3},
      {spawnOverride, hook3},
  };
  ASSERT_EQ(game.writes.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(game.writes[i].address, expected[i].address);
    EXPECT_EQ(game.writes[i].bytes, expected[i].bytes);
    EXPECT_TRUE(game.writes[i].succeeded);
  }
  EXPECT_EQ(game.peek(vehicleIdAddress, 4), (Bytes{0xFF, 0x56, 0x34, 0x12}));
  // Only the hook's own bytes are replaced; the game's code after it stays.
  EXPECT_EQ(game.peek(spawnOverride + 5, 1), Bytes{gameCode});
  EXPECT_EQ(game.peek(gameLoop + 6, 1), Bytes{gameCode});
  EXPECT_EQ(window.statusHistory,
            (std::vector<std::string>{"1st injection complete!!", "2nd injection complete!!",
                                      "3rd injection complete!!"}));
}

TEST_F(InjectTest, RoutineTablesMatchTheGameBuildsBytes) {
  EXPECT_EQ(Bytes(std::begin(injectthis), std::end(injectthis)), routine1);
  EXPECT_EQ(Bytes(std::begin(injectthis_end), std::end(injectthis_end)), routine2);
  EXPECT_EQ(Bytes(std::begin(injectthis_end2), std::end(injectthis_end2)), routine3);
}

TEST(NearJumpTest, DisplacementIsMeasuredFromTheEndOfTheJump) {
  auto bytesOf = [](const auto& value) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(&value);
    return Bytes(p, p + sizeof(value));
  };
  EXPECT_EQ(bytesOf(paddedNearJump(gameLoop, codeCave)), hook1);
  EXPECT_EQ(bytesOf(paddedNearJump(vehicleOverride, codeCave2)), hook2);
  EXPECT_EQ(bytesOf(nearJump(spawnOverride, codeCave3)), hook3);
  // A target below the site gives a negative displacement.
  EXPECT_EQ(bytesOf(nearJump(0x00401000, 0x00400800)), hex("E9 FB F7 FF FF"));
}

struct StepFailure {
  int line;
  GameAddress failingWrite;
  int failingStep;            // 0, 1 or 2
  GameAddress untouchedSite;  // the hook that must not be written
  bool slotKeepsOldValue;
};

TEST(InjectFailureTest, AFailedWriteOfAStepReportsTheStepAndLeavesItsHookUnwritten) {
  const StepFailure cases[] = {
      {__LINE__, codeCave, 0, gameLoop, false},
      {__LINE__, gameLoop, 0, gameLoop, false},
      {__LINE__, codeCave2, 1, vehicleOverride, true},
      {__LINE__, vehicleIdAddress, 1, vehicleOverride, true},
      {__LINE__, vehicleOverride, 1, vehicleOverride, false},
      {__LINE__, codeCave3, 2, spawnOverride, false},
      {__LINE__, spawnOverride, 2, spawnOverride, false},
  };
  const std::string complete[] = {"1st injection complete!!", "2nd injection complete!!",
                                  "3rd injection complete!!"};
  const std::regex failure[] = {
      std::regex("1st injection fail! 4B ([0-9A-F]+) ([0-9A-F]+)"),
      std::regex("2nd injection fail! 2B ([0-9A-F]+) ([0-9A-F]+)"),
      std::regex("3rd injection fail!43 ([0-9A-F]+) ([0-9A-F]+)"),
  };
  const std::uintptr_t blockStart[] = {reinterpret_cast<std::uintptr_t>(injectthis),
                                       reinterpret_cast<std::uintptr_t>(injectthis_end),
                                       reinterpret_cast<std::uintptr_t>(injectthis_end2)};
  const std::size_t blockLength[] = {stubLen, stubLen2, stubLen3};
  const GameAddress hookSites[] = {gameLoop, vehicleOverride, spawnOverride};
  const Bytes hooks[] = {hook1, hook2, hook3};

  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    InjectedGame injected;
    auto& game = injected.game;
    auto& window = injected.window;
    game.failWriteAt(c.failingWrite);

    injected.run();

    ASSERT_EQ(window.statusHistory.size(), 3u);
    for (int step = 0; step < 3; ++step) {
      SCOPED_TRACE(step);
      if (step != c.failingStep) {
        EXPECT_EQ(window.statusHistory[step], complete[step]);
        EXPECT_EQ(game.peek(hookSites[step], hooks[step].size()), hooks[step]);
        continue;
      }
      std::smatch numbers;
      ASSERT_TRUE(std::regex_match(window.statusHistory[step], numbers, failure[step]))
          << window.statusHistory[step];
      const auto pastEnd = std::stoull(numbers[1].str(), nullptr, 16);
      const auto first = std::stoull(numbers[2].str(), nullptr, 16);
      EXPECT_EQ(first, blockStart[step]);
      EXPECT_EQ(pastEnd - first, blockLength[step]);
    }
    if (c.untouchedSite != c.failingWrite) EXPECT_FALSE(injected.wroteAt(c.untouchedSite));
    EXPECT_EQ(game.peek(c.untouchedSite, 6), Bytes(6, gameCode));
    if (c.slotKeepsOldValue)
      EXPECT_EQ(game.peek(vehicleIdAddress, 4), vehicleSlotBefore);
    else
      EXPECT_EQ(game.peek(vehicleIdAddress, 1), Bytes{0xFF});
  }
}

TEST_F(InjectTest, AFailedOpenReportsEveryStepAndEndsOnTheThirdFailure) {
  game.refuseOpen();
  run();
  ASSERT_EQ(window.statusHistory.size(), 3u);
  EXPECT_EQ(window.statusHistory[0].rfind("1st injection fail! 4B ", 0), 0u);
  EXPECT_EQ(window.statusHistory[1].rfind("2nd injection fail! 2B ", 0), 0u);
  EXPECT_EQ(window.status().rfind("3rd injection fail!43 ", 0), 0u);
  for (GameAddress site : {gameLoop, vehicleOverride, spawnOverride})
    EXPECT_FALSE(wroteAt(site)) << std::hex << site;
}

}  // namespace
}  // namespace marrowkit
