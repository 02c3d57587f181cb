/*
 * Runs the three injection steps against a fake game process and holds each write, memory cell and
 * status line against the documented steps from injections(). InjectedGame maps the memory, run()
 * opens the game and injects, and the tests then read back game.writes, the mapped bytes and
 * window.statusHistory. Each step writes its routine into a cave, marks its slot if it has one,
 * and writes the jump at the hook site last. Failures have to be set up before run(), because it
 * does the whole injection in one call. NearJumpTest needs no game and checks the jump encoding
 * alone.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "game/addresses.h"
#include "game/inject.h"
#include "game/injected_routines.h"
#include "support/documented_game.h"
#include "support/fake_world.h"

namespace marrowkit {
namespace {

using testing::Bytes;

using testing::documented::injections;

constexpr std::uint8_t gameCode = 0xCC;  // what the hook sites hold before
// Four different bytes, so that a test can see how many of them were written: marking the slot
// empty changes only the first, 0x22 to 0xFF.
const Bytes vehicleSlotBefore = {0x22, 0x56, 0x34, 0x12};

// A game whose caves, slot and hook sites are mapped, the sites holding the
// game's own code.
struct InjectedGame : testing::World {
  // Each cave is mapped at exactly its routine's length. The hook sites get eight bytes, more than
  // a jump takes, so that the bytes after the jump can be checked too.
  InjectedGame() {
    for (const auto& step : injections()) game.map(step.cave, step.routine.size());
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

// InjectedGame is kept apart from the gtest base so that the failure test can build a new one for
// each row.
struct InjectTest : InjectedGame, ::testing::Test {};

// The order matters because the game may be running: a hook written before its routine would send
// it into a cave that holds no code yet.
TEST_F(InjectTest, EachRoutineLandsBeforeItsHookAndTheSlotIsMarkedEmptyFirst) {
  run();
  struct Expected {
    GameAddress address;
    Bytes bytes;
  };
  // Each routine whole in its cave, then its slot marked empty, then its hook.
  std::vector<Expected> expected;
  std::vector<std::string> completed;
  for (const auto& step : injections()) {
    expected.push_back({step.cave, step.routine});
    // A slot of 0 means the step has none. The mark is a single byte, not the whole four-byte
    // value.
    if (step.slot != 0) expected.push_back({step.slot, {0xFF}});
    expected.push_back({step.hook, step.jump});
    completed.push_back(step.complete);
  }
  // Fatal, because the loop below indexes game.writes by the expected list's length.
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
  // This jump takes six bytes with its padding, the one at spawnOverride five, hence the different
  // offsets.
  EXPECT_EQ(game.peek(gameLoop + 6, 1), Bytes{gameCode});
  EXPECT_EQ(window.statusHistory, completed);
}

TEST(NearJumpTest, DisplacementIsMeasuredFromTheEndOfTheJump) {
  // Copies the jump object as it lies in memory, so its size counts as well: padding added by the
  // compiler would make the comparison fail.
  auto bytesOf = [](const auto& value) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(&value);
    return Bytes(p, p + sizeof(value));
  };
  const auto& steps = injections();
  EXPECT_EQ(bytesOf(paddedNearJump(gameLoop, codeCave)), steps[0].jump);
  EXPECT_EQ(bytesOf(paddedNearJump(vehicleOverride, codeCave2)), steps[1].jump);
  EXPECT_EQ(bytesOf(nearJump(spawnOverride, codeCave3)), steps[2].jump);
  // A target below the site gives a negative displacement.
  EXPECT_EQ(bytesOf(nearJump(0x00401000, 0x00400800)), (Bytes{0xE9, 0xFB, 0xF7, 0xFF, 0xFF}));
}

struct StepFailure {
  int line;
  GameAddress failingWrite;
  int failingStep;            // 0, 1 or 2
  GameAddress untouchedSite;  // the hook that must not be written
  bool slotKeepsOldValue;
};

// Each row makes one address refuse its write. The step that owns it must report failure, while
// the other two still complete.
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
  const auto& steps = injections();
  const std::regex failure[] = {
      std::regex("1st injection fail! 4B ([0-9A-F]+) ([0-9A-F]+)"),
      std::regex("2nd injection fail! 2B ([0-9A-F]+) ([0-9A-F]+)"),
      std::regex("3rd injection fail!43 ([0-9A-F]+) ([0-9A-F]+)"),
  };
  // The routines lie one after another, so the end label of one is the start of the next. The
  // failure texts carry the address past the block first and its start second.
  const std::uintptr_t blockStart[] = {reinterpret_cast<std::uintptr_t>(injectthis),
                                       reinterpret_cast<std::uintptr_t>(injectthis_end),
                                       reinterpret_cast<std::uintptr_t>(injectthis_end2)};
  const std::size_t blockLength[] = {stubLen, stubLen2, stubLen3};
  const GameAddress hookSites[] = {gameLoop, vehicleOverride, spawnOverride};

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
      const auto& documentedStep = steps[static_cast<std::size_t>(step)];
      // The steps don't depend on each other: those that didn't fail must have their status and
      // their whole jump in place.
      if (step != c.failingStep) {
        EXPECT_EQ(window.statusHistory[step], documentedStep.complete);
        EXPECT_EQ(game.peek(hookSites[step], documentedStep.jump.size()), documentedStep.jump);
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
    // Where the hook's own write is the one that fails, it was attempted, so only the memory check
    // below applies.
    if (c.untouchedSite != c.failingWrite) EXPECT_FALSE(injected.wroteAt(c.untouchedSite));
    EXPECT_EQ(game.peek(c.untouchedSite, 6), Bytes(6, gameCode));
    // The old value survives only if step two stopped at its cave or at the slot itself. A failed
    // vehicle hook comes after the mark, so the slot already reads 0xFF.
    if (c.slotKeepsOldValue)
      EXPECT_EQ(game.peek(vehicleIdAddress, 4), vehicleSlotBefore);
    else
      EXPECT_EQ(game.peek(vehicleIdAddress, 1), Bytes{0xFF});
  }
}

// Without an open game no step may stop the next: all three report, and the third failure is the
// text left on show.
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
