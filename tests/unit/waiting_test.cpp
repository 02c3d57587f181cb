// A trainer started before the game (--wait): it looks for the game and its
// map about once a second, writes nothing and shows no box until both links
// of the player chain are set, and then runs the start-up as on a loaded game.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/trainer.h"
#include "app/waiting.h"
#include "support/fake_config_files.h"
#include "support/fake_game.h"
#include "support/fake_input.h"
#include "support/fake_lifetime.h"
#include "support/fake_window.h"
#include "support/hotkey_state.h"
#include "support/world_records.h"

namespace marrowkit {
namespace {

using testing::AccessKind;
using testing::fakeGamePid;

// Typed from the game's map: the player chain's cell and its second link.
constexpr GameAddress chainCell = 0x0118EB9C;
constexpr GameAddress secondLinkOffset = 0x3570;
constexpr GameAddress crashFixSites[] = {0x00402A45, 0x00402DE5, 0x0040DB25, 0x00410485,
                                         0x00422745, 0x0044DBF5, 0x00451445, 0x00460DB5,
                                         0x004627D5, 0x0048C515};

// The sign as the rule sees it: shown, paused (each pause noted with what
// the game had seen up to then), hidden. `betweenLooks` changes the world
// during pause n (from 1); `stopAt` is the pause in which the player quits.
struct FakeSign : WaitingSign {
  struct Pause {
    int milliseconds;
    std::size_t accessesBefore;  // calls on the game before this pause
    int handlesOpen;
  };
  explicit FakeSign(testing::FakeGame& game) : game(game) {}

  void show() override { events.push_back("show"); }
  bool pause(int milliseconds) override {
    events.push_back("pause");
    pauses.push_back({milliseconds, game.accesses.size(), game.handlesOpened - game.handlesClosed});
    const int n = static_cast<int>(pauses.size());
    if (betweenLooks) betweenLooks(n);
    // A rule that never stops looking would hang the test; this ends it.
    if (n > 100) return false;
    return n != stopAt;
  }
  void hide() override { events.push_back("hide"); }

  testing::FakeGame& game;
  std::function<void(int)> betweenLooks;
  int stopAt = 0;
  std::vector<std::string> events;
  std::vector<Pause> pauses;
};

// A rule that looks without pausing never reaches the sign's own end; this
// ends it instead of hanging the run.
void guardAgainstABusyLoop(testing::FakeGame& game, testing::FakeProcesses& processes) {
  game.failCall = [&processes](std::size_t) {
    if (processes.snapshots > 1000) throw std::runtime_error("looks without a pause between them");
    return false;
  };
}

struct WaitingTest : ::testing::Test {
  testing::FreshHotkeyState fresh;
  testing::FakeGame game;
  testing::FakeProcesses processes{game};
  testing::FakeLifetime lifetime;
  FakeSign sign{game};

  WaitingTest() {
    guardAgainstABusyLoop(game, processes);
    game.map(chainCell, 4);  // readable from the start, 0 until the map loads
    game.map(testing::firstLink + secondLinkOffset, 4);
  }
  void setFirstLink() { game.pokeValue<std::uint32_t>(chainCell, testing::firstLink); }
  void setSecondLink() {
    game.pokeValue<std::uint32_t>(testing::firstLink + secondLinkOffset, testing::playerBlock);
    game.map(testing::playerBlock, 0x400);
  }
  void gameAbsent() { processes.processList = {{4, L"System"}}; }
  void gamePresent() { processes.processList = {{4, L"System"}, {fakeGamePid, L"JustCause2.exe"}}; }

  // Every pause a second long, one snapshot in each look, and no handle of
  // the game open while the rule waits. A wait that the player stopped ends
  // with a pause, not a look.
  void expectCadence(bool endsWithALook = true) {
    std::size_t from = 0;
    const std::size_t looks = sign.pauses.size() + (endsWithALook ? 1 : 0);
    for (std::size_t i = 0; i < looks; ++i) {
      SCOPED_TRACE("look " + std::to_string(i + 1));
      const std::size_t to = i < sign.pauses.size() ? sign.pauses[i].accessesBefore : game.accesses.size();
      int snapshots = 0;
      for (std::size_t a = from; a < to; ++a) snapshots += game.accesses[a].kind == AccessKind::snapshot;
      EXPECT_EQ(snapshots, 1);
      if (i < sign.pauses.size()) {
        EXPECT_EQ(sign.pauses[i].milliseconds, 1000);
        EXPECT_EQ(sign.pauses[i].handlesOpen, 0);
      }
      from = to;
    }
    EXPECT_EQ(game.handlesOpened, game.handlesClosed);
  }
  void expectNothingWritten() {
    for (const auto& access : game.accesses) EXPECT_NE(access.kind, AccessKind::write);
  }
};

TEST(WaitOption, IsAskedForByWaitOrSlashWaitAmongAnyArguments) {
  const struct {
    int line;
    const wchar_t* arguments;
    bool waits;
  } cases[] = {
      {__LINE__, L"", false},
      {__LINE__, L"--wait", true},
      {__LINE__, L"/wait", true},
      {__LINE__, L"--WAIT", true},
      {__LINE__, L"/Wait", true},
      {__LINE__, L"\"--wait\"", true},
      {__LINE__, L"-windowed --wait -nosound", true},
      {__LINE__, L"x\t/wait", true},
      {__LINE__, L"  --wait  ", true},
      {__LINE__, L"-wait", false},
      {__LINE__, L"wait", false},
      {__LINE__, L"--waiting", false},
      {__LINE__, L"--wai", false},
      {__LINE__, L"--wait=1", false},
      {__LINE__, L"x--wait", false},
      {__LINE__, L"\"C:\\a b\\--wait\"", false},
      {__LINE__, L"\"one --wait\"", false},  // one quoted argument
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.line);
    EXPECT_EQ(asksToWait(row.arguments), row.waits);
  }
}

// Windows' show commands (winuser.h), as a shortcut's "Run" setting hands
// them over: after a wait none of them may activate the window.
TEST(WaitOption, TheWindowAfterAWaitIsShownWithoutActivation) {
  constexpr int swShowNoActivate = 4, swShowMinNoActive = 7;
  const struct {
    int line;
    int asked;
    int shown;
  } cases[] = {
      {__LINE__, 1, swShowNoActivate},    // SW_SHOWNORMAL: "Normal window"
      {__LINE__, 10, swShowNoActivate},   // SW_SHOWDEFAULT
      {__LINE__, 3, swShowNoActivate},    // SW_SHOWMAXIMIZED: "Maximized" (no maximize box)
      {__LINE__, 5, swShowNoActivate},    // SW_SHOW
      {__LINE__, 9, swShowNoActivate},    // SW_RESTORE
      {__LINE__, 7, swShowMinNoActive},   // SW_SHOWMINNOACTIVE: "Minimized"
      {__LINE__, 2, swShowMinNoActive},   // SW_SHOWMINIMIZED
      {__LINE__, 6, swShowMinNoActive},   // SW_MINIMIZE
      {__LINE__, 11, swShowMinNoActive},  // SW_FORCEMINIMIZE
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.line);
    EXPECT_EQ(showCommandWithoutActivation(row.asked), row.shown);
  }
}

// The game appears, then its first link, then its second: the rule keeps
// looking once a second, writes nothing, and returns with the map loaded.
TEST_F(WaitingTest, LooksOnceASecondUntilBothLinksAreSetWritingNothing) {
  gameAbsent();
  sign.betweenLooks = [&](int n) {
    if (n == 2) gamePresent();
    if (n == 4) setFirstLink();
    if (n == 6) setSecondLink();
  };
  EXPECT_TRUE(waitForGame(processes, sign, lifetime));
  EXPECT_TRUE(lifetime.codes.empty());
  EXPECT_EQ(sign.pauses.size(), 6u);
  EXPECT_EQ(sign.events.front(), "show");
  EXPECT_EQ(sign.events.back(), "hide");
  expectCadence();
  expectNothingWritten();
  // Only the chain is read: the cell, then the second link once the first is set.
  for (const auto& read : game.reads) {
    EXPECT_TRUE(read.address == chainCell || read.address == testing::firstLink + secondLinkOffset)
        << std::hex << read.address;
    EXPECT_EQ(read.size, 4u);
  }
  ASSERT_FALSE(game.reads.empty());
  EXPECT_EQ(game.reads.back().address, testing::firstLink + secondLinkOffset);
}

// Started in the map, the trainer comes up as it does without the option.
TEST_F(WaitingTest, ALoadedGameIsTakenAtTheFirstLookWithoutAPauseOrASign) {
  setFirstLink();
  setSecondLink();
  EXPECT_TRUE(waitForGame(processes, sign, lifetime));
  EXPECT_TRUE(sign.pauses.empty());
  EXPECT_EQ(sign.events, std::vector<std::string>{"hide"}) << "no sign flashes up";
}

// Reads that fail (a game still mapping its memory) are a map not loaded
// yet: first the cell, then the second link cannot be read.
TEST_F(WaitingTest, ReadsThatFailAreWaitedOut) {
  game = testing::FakeGame();  // nothing readable yet
  guardAgainstABusyLoop(game, processes);
  sign.betweenLooks = [&](int n) {
    if (n == 2) setFirstLink();  // the cell readable; its target's +0x3570 not yet
    if (n == 4) setSecondLink();
  };
  EXPECT_TRUE(waitForGame(processes, sign, lifetime));
  EXPECT_TRUE(lifetime.codes.empty());
  EXPECT_EQ(sign.pauses.size(), 4u);
  int failedReads = 0;
  for (const auto& access : game.accesses) failedReads += access.kind == AccessKind::read && !access.succeeded;
  EXPECT_EQ(failedReads, 4);
  expectCadence();
  expectNothingWritten();
}

// The game that was found ends (or another one takes its place) before its
// map loads: 25, as when it ends under a running trainer; no box, no write.
TEST_F(WaitingTest, TheGameEndingBeforeItsMapEndsWith25) {
  const struct {
    int line;
    std::vector<testing::ProcessEntry> after;
  } cases[] = {
      {__LINE__, {{4, L"System"}}},
      {__LINE__, {{4, L"System"}, {fakeGamePid + 1, L"JustCause2.exe"}}},
      {__LINE__, {{fakeGamePid + 1, L"JustCause2.exe"}, {fakeGamePid, L"JustCause2.exe"}}},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.line);
    testing::FakeGame game;
    testing::FakeProcesses processes{game};
    testing::FakeLifetime lifetime;
    FakeSign sign{game};
    guardAgainstABusyLoop(game, processes);
    processes.processList = {{4, L"System"}};
    sign.betweenLooks = [&](int n) {
      if (n == 1) processes.processList = {{4, L"System"}, {fakeGamePid, L"JustCause2.exe"}};
      if (n == 3) processes.processList = row.after;
    };
    EXPECT_FALSE(waitForGame(processes, sign, lifetime));
    EXPECT_EQ(lifetime.codes, std::vector<int>{25});
    EXPECT_EQ(sign.pauses.size(), 3u);
    EXPECT_EQ(sign.events.back(), "hide");
    EXPECT_EQ(game.handlesOpened, game.handlesClosed);
    EXPECT_TRUE(game.writes.empty());
  }
}

// Before the game was ever seen, its absence is only waited out; the
// player's Quit ends it with the game-not-running status.
TEST_F(WaitingTest, NoGameIsWaitedForUntilThePlayerQuitsWith5) {
  gameAbsent();
  sign.stopAt = 5;
  EXPECT_FALSE(waitForGame(processes, sign, lifetime));
  EXPECT_EQ(lifetime.codes, std::vector<int>{5});
  EXPECT_EQ(sign.pauses.size(), 5u);
  EXPECT_EQ(game.handlesOpened, 0);
  EXPECT_EQ(sign.events.back(), "hide");
  expectCadence(false);
  EXPECT_EQ(game.accesses.size(), 5u);  // no look after the Quit
}

// After the wait the start-up runs as it does on a loaded
// game: the crash fixes are its first writes, the third injection's result
// is the status, config.ini is written; and no box was shown on the way.
TEST_F(WaitingTest, ThenTheStartUpRunsOnTheLoadedGame) {
  testing::FakeWindow window;
  testing::FakeKeyboard keyboard;
  testing::FakeDesktop desktop;
  testing::FakeSound sound;
  testing::FakeConfigFiles configFiles;  // none yet: the start-up writes it
  Trainer trainer{processes, window, keyboard, desktop, sound, lifetime, configFiles};
  game.map(0x00400000, 0xE10000);  // code sites and caves of the routines
  for (GameAddress site : crashFixSites) game.poke(site, {0x74});
  gameAbsent();
  sign.betweenLooks = [&](int n) {
    if (n == 1) gamePresent();
    if (n == 2) setFirstLink();
    if (n == 3) setSecondLink();
  };
  ASSERT_TRUE(waitForGame(processes, sign, lifetime));
  EXPECT_TRUE(window.errorBoxes.empty());
  EXPECT_TRUE(window.statusHistory.empty());
  expectNothingWritten();

  ASSERT_TRUE(trainer.InitHook());
  EXPECT_TRUE(lifetime.codes.empty());
  EXPECT_TRUE(window.errorBoxes.empty());
  ASSERT_GE(game.writes.size(), 10u);
  for (std::size_t i = 0; i < 10; ++i) {
    EXPECT_EQ(game.writes[i].address, crashFixSites[i]);
    EXPECT_EQ(game.writes[i].bytes, std::vector<std::uint8_t>{0xEB});
  }
  EXPECT_EQ(window.status(), "3rd injection complete!!");
  EXPECT_EQ(window.playerBox, "Player block at 0x2000000");
  ASSERT_EQ(configFiles.folder.count("config.ini"), 1u);
  EXPECT_NE(configFiles.folder["config.ini"].bytes.find("#infinitehealth"), std::string::npos);
}

// A game that cannot be opened is not a game still loading: the start-up
// runs and its box says so (4), rather than a silent wait without end.
TEST_F(WaitingTest, AGameThatCannotBeOpenedGoesToTheStartUpsBox) {
  testing::FakeWindow window;
  testing::FakeKeyboard keyboard;
  testing::FakeDesktop desktop;
  testing::FakeSound sound;
  testing::FakeConfigFiles configFiles;
  Trainer trainer{processes, window, keyboard, desktop, sound, lifetime, configFiles};
  game.refuseOpen();
  EXPECT_TRUE(waitForGame(processes, sign, lifetime));
  EXPECT_TRUE(sign.pauses.empty());
  EXPECT_TRUE(lifetime.codes.empty());

  EXPECT_FALSE(trainer.InitHook());
  EXPECT_EQ(window.errorBoxes,
            std::vector<std::string>{"Process JustCause2.exe couldn't be opened for memory reading."});
  EXPECT_EQ(lifetime.codes, std::vector<int>{4});
  expectNothingWritten();
}

}  // namespace
}  // namespace marrowkit
