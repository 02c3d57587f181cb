// The stand-in game's --watch option, which the benchmarks time the trainer's
// hotkeys with: every change of the byte, and only a change, is written with
// a time on the host's real-time clock.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "trainer_fixture.h"
#include "watch_log.h"

namespace marrowkit::e2e {
namespace {

std::int64_t hostNow() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

using StandInWatch = TrainerTest;

// The stand-in refuses these arguments: exit code 2, its usage line naming
// the option.
void expectRefused(const Args& options, const std::string& usage) {
  Args args{WineWorld::get().bin(gameImage).string()};
  args.insert(args.end(), options.begin(), options.end());
  const RunResult result = WineWorld::get().wine(args);
  EXPECT_EQ(result.exitCode, 2) << result.out;
  EXPECT_NE(result.out.find(usage), std::string::npos) << result.out;
}

TEST_F(StandInWatch, TimesEachChangeOfTheByteOnTheHostClock) {
  startGame({"--watch", "0x00527631"});
  WatchLog log(workDir / "game.log");
  ASSERT_TRUE(eventually([&] {
    log.update();
    return log.start().has_value();
  })) << "the stand-in wrote no watch line";
  EXPECT_EQ(log.start()->address, ammoAddress);
  EXPECT_EQ(log.start()->value, gameByte(ammoAddress));
  ASSERT_EQ(log.start()->value, 0xFF);

  // The same value again is no change; the writes after it are.
  writeGame(ammoAddress, {0xFF});
  const struct {
    int line;
    std::uint8_t value;
  } writes[] = {{__LINE__, 0x00}, {__LINE__, 0xFF}, {__LINE__, 0x5A}};
  std::uint8_t before = 0xFF;
  for (const auto& write : writes) {
    SCOPED_TRACE(write.line);
    const std::size_t seen = log.changes().size();
    const std::int64_t writtenAfter = hostNow();
    writeGame(ammoAddress, {write.value});
    ASSERT_TRUE(eventually([&] {
      log.update();
      return log.changes().size() > seen;
    })) << "no change line";
    const std::int64_t readBefore = hostNow();
    ASSERT_EQ(log.changes().size(), seen + 1);
    const WatchChange& change = log.changes().back();
    EXPECT_EQ(change.from, before);
    EXPECT_EQ(change.to, write.value);
    // The stand-in's clock is the host's: the change is timed between the
    // moment the write was started and the moment its line was read here.
    EXPECT_GE(change.seenAt, writtenAfter);
    EXPECT_LE(change.seenAt, readBefore);
    EXPECT_LT(change.previousPoll, change.seenAt);
    before = write.value;
  }
}

TEST_F(StandInWatch, RefusesAnAddressThatIsNotOneByteOfTheGameArea) {
  const struct {
    int line;
    Args args;
  } cases[] = {
      {__LINE__, {"--watch"}},                  // no address
      {__LINE__, {"--watch", ""}},              // empty
      {__LINE__, {"--watch", "0x"}},            // no digits
      {__LINE__, {"--watch", "0x527G31"}},      // not hexadecimal
      {__LINE__, {"--watch", "0x100527631"}},   // beyond 32 bits
      {__LINE__, {"--watch", "0x00400FFF"}},    // below the area
      {__LINE__, {"--watch", "0x01210000"}},    // the first byte after it
      {__LINE__, {"--watch", "527631", "--patched", "--watch"}},  // a second one without address
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.line);
    expectRefused(row.args, "--watch <hex address>");
  }
}

// The map loading late, for the tests of a trainer that waits for it: the
// pointer cell holds 0 with the window up, then its value from one moment on,
// which the stand-in writes on the watch's clock.
TEST_F(StandInWatch, LoadsTheWorldAfterTheGivenTime) {
  constexpr std::uint32_t firstLink = 0x01000000;
  const std::int64_t startedAfter = hostNow();
  startGame({"--world-after", "2500"});
  EXPECT_EQ(gameU32(playerStaticPointer), 0u);
  EXPECT_EQ(gameU32(firstLink + chain::playerBlockLink), 0x01010000u);
  ASSERT_TRUE(eventually([&] { return gameU32(playerStaticPointer) != 0; }));
  const std::int64_t seenAfter = hostNow();
  EXPECT_EQ(gameU32(playerStaticPointer), firstLink);
  WatchLog log(workDir / "game.log");
  ASSERT_TRUE(eventually([&] {
    log.update();
    return log.world().has_value();
  })) << "the stand-in wrote no world line";
  const std::int64_t world = *log.world();
  EXPECT_GE(world - startedAfter, 2'500'000'000LL);
  // The stand-in stores the pointer, then reads the clock: a thread put
  // aside between the two may stamp the line a little after the test saw it.
  EXPECT_LE(world, seenAfter + 100'000'000LL);
}

TEST_F(StandInWatch, RefusesAWorldTimeThatIsNotMilliseconds) {
  const struct {
    int line;
    Args args;
  } cases[] = {
      {__LINE__, {"--world-after"}},
      {__LINE__, {"--world-after", ""}},
      {__LINE__, {"--world-after", "-5"}},
      {__LINE__, {"--world-after", "1.5"}},
      {__LINE__, {"--world-after", "1234567890"}},  // ten digits
      {__LINE__, {"--world-after", "100", "--no-world"}},
      {__LINE__, {"--no-world", "--world-after", "100"}},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.line);
    expectRefused(row.args, "--world-after <ms>");
  }
}

}  // namespace
}  // namespace marrowkit::e2e
