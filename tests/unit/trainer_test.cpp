// Start-up, the tick and the activation handlers, against the fake game.
#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "app/trainer.h"
#include "game/addresses.h"
#include "hotkeys/keys.h"
#include "hotkeys/polling.h"
#include "support/fake_input.h"
#include "support/fake_lifetime.h"
#include "support/fake_config_files.h"
#include "support/fake_game.h"
#include "support/fake_window.h"
#include "support/hotkey_state.h"
#include "support/world_records.h"

namespace marrowkit {
namespace {

using testing::FakeGame;
using testing::FakeProcesses;
using testing::FakeWindow;

using testing::FakeDesktop;
using testing::fakeGamePid;
using testing::fakeOtherPid;
using testing::fakeTrainerPid;

constexpr int vkF2 = 0x71;  // Windows' virtual-key code of F2

// A stand-in world: player block chain, time and heat records.
void loadWorld(FakeGame& game) {
  game.pokeValue<std::uint32_t>(playerStaticPointer, testing::firstLink);
  game.pokeValue<std::uint32_t>(testing::firstLink + chain::playerBlockLink, testing::playerBlock);
  game.map(testing::playerBlock, 0x400);
}

// Not the shared fake world: the trainer makes its own session and finds the player block itself.
struct TrainerTest : ::testing::Test {
  testing::FreshHotkeyState fresh;
  FakeGame game;
  FakeProcesses processes{game};
  FakeWindow window;
  testing::FakeKeyboard keyboard;
  FakeDesktop desktop;
  testing::FakeSound sound;
  testing::FakeLifetime lifetime;
  testing::FakeConfigFiles configFiles = testing::emptyConfigFolder();
  Trainer trainer{processes, window, keyboard, desktop, sound, lifetime, configFiles};


  // A trainer of its own, started on the loaded world with no key state left
  // over and F2 bound to Infinite Health; null if its start-up failed.
  std::unique_ptr<Trainer> startedWithF2() {
    keyboard.down.clear();
    keyboard.pressedSince.clear();
    auto fresh = std::make_unique<Trainer>(processes, window, keyboard, desktop, sound, lifetime, configFiles);
    loadWorld(game);
    if (!fresh->InitHook()) return nullptr;
    keyBinds.keys[infinitehealth].keyCode = vkF2;
    return fresh;
  }

  enum Front { nothing, gameWindow, trainerWindow, otherProgram, impostor };
  void putInFront(Front front) {
    switch (front) {
      case nothing: desktop.nothingInFront(); break;
      case gameWindow: desktop.putInFront(fakeGamePid, L"Just Cause 2"); break;
      case trainerWindow: desktop.putInFront(fakeTrainerPid, L"Marrowkit v3.05b1"); break;
      case otherProgram: desktop.putInFront(fakeOtherPid, L"Notepad"); break;
      case impostor: desktop.putInFront(fakeOtherPid, L"Just Cause 2"); break;
    }
  }
};

TEST_F(TrainerTest, NoGameShowsTheBoxAndEndsWithCode5) {
  processes.processList = {{4, L"System"}};
  EXPECT_FALSE(trainer.InitHook());
  EXPECT_EQ(window.statusHistory.back(), "JustCause2: 0");
  ASSERT_EQ(window.errorBoxes.size(), 1u);
  EXPECT_EQ(window.errorBoxes[0], "Game not running, or process \"JustCause2.exe\" not accessible.");
  EXPECT_EQ(lifetime.codes, std::vector<int>{5});
  EXPECT_EQ(game.handlesOpened, 0);
}

TEST_F(TrainerTest, GameThatCannotBeOpenedEndsWithCode4) {
  game.refuseOpen();
  EXPECT_FALSE(trainer.InitHook());
  EXPECT_EQ(window.statusHistory.back(), "JustCause2: 1234");
  ASSERT_EQ(window.errorBoxes.size(), 1u);
  EXPECT_EQ(window.errorBoxes[0], "Process JustCause2.exe couldn't be opened for memory reading.");
  EXPECT_EQ(lifetime.codes, std::vector<int>{4});
}

TEST_F(TrainerTest, NoWorldEndsWithCode6WithoutWritingOrLeakingTheHandle) {
  game.pokeValue<std::uint32_t>(playerStaticPointer, 0);
  EXPECT_FALSE(trainer.InitHook());
  ASSERT_EQ(window.errorBoxes.size(), 1u);
  EXPECT_NE(window.errorBoxes[0].find("1st player block is 0x0."), std::string::npos);
  EXPECT_EQ(lifetime.codes, std::vector<int>{6});
  EXPECT_TRUE(game.writes.empty());
  EXPECT_EQ(game.handlesOpened, game.handlesClosed);
}

TEST_F(TrainerTest, StartUpShowsTheProcessIdFirstAndClosesEveryHandle) {
  loadWorld(game);
  processes.debugPrivilege = DebugPrivilegeResult::adjustFailed;
  EXPECT_TRUE(trainer.InitHook());
  EXPECT_TRUE(lifetime.codes.empty());
  EXPECT_TRUE(window.errorBoxes.empty());
  ASSERT_GE(window.statusHistory.size(), 2u);
  EXPECT_EQ(window.statusHistory[0], "Failed - Code #2");
  EXPECT_EQ(window.statusHistory[1], "JustCause2: 1234");
  EXPECT_EQ(window.playerBox, "Player block at 0x2000000");
  EXPECT_EQ(processes.lastOpenedPid, 1234u);
  EXPECT_GT(game.handlesOpened, 0);
  EXPECT_EQ(game.handlesOpened, game.handlesClosed);
}

TEST_F(TrainerTest, EveryTickAdvancesTheClockAndEndsWithCode25WhenTheGameIsGone) {
  loadWorld(game);
  ASSERT_TRUE(trainer.InitHook());
  for (int i = 0; i < 3; ++i) trainer.TimerEventProcessor();
  EXPECT_DOUBLE_EQ(curTime, 0.003);
  EXPECT_TRUE(lifetime.codes.empty());

  processes.processList = {{4, L"System"}};
  trainer.TimerEventProcessor();
  EXPECT_DOUBLE_EQ(curTime, 0.004);
  EXPECT_EQ(lifetime.codes, std::vector<int>{25});
}

TEST_F(TrainerTest, ARestartedGameWithANewIdEndsTheTrainer) {
  loadWorld(game);
  ASSERT_TRUE(trainer.InitHook());
  processes.processList = {{999, L"JustCause2.exe"}, {1234, L"JustCause2.exe"}};
  trainer.TimerEventProcessor();
  EXPECT_EQ(lifetime.codes, std::vector<int>{25});
}

// The game's window is the game's process's window with the game's exact
// title; the trainer is in front with any window of its own process.
TEST_F(TrainerTest, HotkeysArePolledOnlyWhileTheGameOrTheTrainerIsInFront) {
  loadWorld(game);
  ASSERT_TRUE(trainer.InitHook());
  ASSERT_EQ(trainer.session().gamePid, fakeGamePid);
  keyBinds.keys[infinitehealth].keyCode = 0x71;

  struct Case {
    int line;
    ProcessId process;
    const wchar_t* title;
    bool polled;
  };
  const Case cases[] = {
      {__LINE__, fakeGamePid, L"Just Cause 2", true},
      {__LINE__, fakeGamePid, L"just cause 2", false},  // not the exact title
      {__LINE__, fakeGamePid, L"Just Cause 2 ", false},
      {__LINE__, fakeGamePid, L"Just Cause 2 and a title far longer than the buffer", false},
      {__LINE__, fakeGamePid, L"Just Cause", false},
      {__LINE__, fakeGamePid, L"", false},  // a box of the game's without a title
      {__LINE__, fakeTrainerPid, L"Marrowkit v3.05b1", true},
      {__LINE__, fakeTrainerPid, L"Error!", true},  // a box of the trainer's
      {__LINE__, fakeTrainerPid, L"", true},
      // Explorer on the game's folder, a browser tab, a video player.
      {__LINE__, fakeOtherPid, L"Just Cause 2", false},
      {__LINE__, fakeOtherPid, L"just cause 2", false},
      {__LINE__, fakeOtherPid, L"JUST CAUSE 2", false},
      {__LINE__, fakeOtherPid, L"Marrowkit v3.05b1", false},
      {__LINE__, fakeOtherPid, L"Notepad", false},
      {__LINE__, 0, L"", false},  // nothing in front
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    desktop.putInFront(c.process, c.title);
    keyboard.polls = 0;
    const double before = curTime;
    trainer.TimerEventProcessor();
    EXPECT_EQ(keyboard.polls > 0, c.polled);
    EXPECT_DOUBLE_EQ(curTime, before + 0.001);
  }
}

// A key that went down while no polling took place reaches the first poll
// afterwards only through GetAsyncKeyState's "pressed since the last call"
// bit. That press belonged to another program and fires nothing; a key held
// down now, or tapped between two polls, does fire.
TEST_F(TrainerTest, APressFromWhileHotkeysWereNotLiveDoesNotFireLater) {
  enum Press { tapped, held };
  struct Case {
    int line;
    bool tickBefore;  // false: the key goes down before the first tick of all
    Front before;     // in front during that tick
    Press press;      // then the key is pressed
    Front now;        // in front at the next tick
    bool fires;
  };
  const Case cases[] = {
      {__LINE__, false, nothing, tapped, gameWindow, false},
      {__LINE__, false, nothing, tapped, trainerWindow, false},
      {__LINE__, false, nothing, held, gameWindow, true},
      {__LINE__, true, otherProgram, tapped, gameWindow, false},
      {__LINE__, true, otherProgram, tapped, trainerWindow, false},
      {__LINE__, true, impostor, tapped, gameWindow, false},
      {__LINE__, true, nothing, tapped, gameWindow, false},
      {__LINE__, true, otherProgram, held, gameWindow, true},
      {__LINE__, true, otherProgram, held, trainerWindow, true},
      // Polled on both ticks: a short tap between them fires.
      {__LINE__, true, gameWindow, tapped, gameWindow, true},
      {__LINE__, true, trainerWindow, tapped, gameWindow, true},
      {__LINE__, true, gameWindow, tapped, trainerWindow, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const std::unique_ptr<Trainer> fresh = startedWithF2();
    ASSERT_NE(fresh, nullptr);
    const bool markedBefore = window.checked(CheckedList::trainer, 0);

    if (c.tickBefore) {
      putInFront(c.before);
      fresh->TimerEventProcessor();
      ASSERT_EQ(window.checked(CheckedList::trainer, 0), markedBefore);
    }
    if (c.press == tapped) keyboard.tap(vkF2);
    else keyboard.hold(vkF2);
    putInFront(c.now);
    fresh->TimerEventProcessor();
    EXPECT_EQ(window.checked(CheckedList::trainer, 0) != markedBefore, c.fires);
  }
}

// What every player does, played tick after tick on one trainer: the game in
// front and polled, then another program in front, a key pressed there, and
// the game (or the trainer's own window) back in front. However long the
// hotkeys were polled before, the press belonged to the other program.
TEST_F(TrainerTest, APressInAnotherProgramAfterPollingDoesNotFireWhenTheGameIsBack) {
  enum Key { untouched, tapped, held, released };
  struct Tick {
    Key key;      // what the key does before this tick
    Front front;  // in front during this tick
    bool fires;
  };
  struct Case {
    int line;
    std::vector<Tick> ticks;
  };
  const Case cases[] = {
      {__LINE__, {{untouched, gameWindow, false}, {untouched, otherProgram, false},
                  {tapped, otherProgram, false}, {untouched, gameWindow, false}}},
      // Tapped in the other program just before the switch back, no tick between.
      {__LINE__, {{untouched, gameWindow, false}, {untouched, otherProgram, false},
                  {tapped, gameWindow, false}}},
      // Polled for a while, away for a while.
      {__LINE__, {{untouched, gameWindow, false}, {untouched, gameWindow, false},
                  {untouched, gameWindow, false}, {untouched, otherProgram, false},
                  {tapped, otherProgram, false}, {untouched, otherProgram, false},
                  {untouched, otherProgram, false}, {untouched, gameWindow, false},
                  {untouched, gameWindow, false}}},
      // The trainer's own window before and after.
      {__LINE__, {{untouched, trainerWindow, false}, {untouched, otherProgram, false},
                  {tapped, otherProgram, false}, {untouched, trainerWindow, false}}},
      {__LINE__, {{untouched, gameWindow, false}, {untouched, otherProgram, false},
                  {tapped, otherProgram, false}, {untouched, trainerWindow, false}}},
      {__LINE__, {{untouched, trainerWindow, false}, {untouched, otherProgram, false},
                  {tapped, otherProgram, false}, {untouched, gameWindow, false}}},
      // Away at another program's window titled as the game, or at nothing (a locked screen).
      {__LINE__, {{untouched, gameWindow, false}, {untouched, impostor, false},
                  {tapped, impostor, false}, {untouched, gameWindow, false}}},
      {__LINE__, {{untouched, gameWindow, false}, {untouched, nothing, false},
                  {tapped, nothing, false}, {untouched, gameWindow, false}}},
      // Away and back twice, a press each time away.
      {__LINE__, {{untouched, gameWindow, false}, {untouched, otherProgram, false},
                  {tapped, otherProgram, false}, {untouched, gameWindow, false},
                  {untouched, otherProgram, false}, {tapped, otherProgram, false},
                  {untouched, trainerWindow, false}}},
      // Back in front, the next press fires.
      {__LINE__, {{untouched, gameWindow, false}, {untouched, otherProgram, false},
                  {tapped, otherProgram, false}, {untouched, gameWindow, false},
                  {tapped, gameWindow, true}}},
      // A key still held down when the game comes back is pressed now.
      {__LINE__, {{untouched, gameWindow, false}, {untouched, otherProgram, false},
                  {held, otherProgram, false}, {untouched, gameWindow, true},
                  {released, gameWindow, false}, {tapped, gameWindow, true}}},
      // Polled throughout, the same tap fires.
      {__LINE__, {{untouched, gameWindow, false}, {untouched, gameWindow, false},
                  {tapped, gameWindow, true}}},
      {__LINE__, {{untouched, gameWindow, false}, {untouched, trainerWindow, false},
                  {tapped, trainerWindow, true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const std::unique_ptr<Trainer> fresh = startedWithF2();
    ASSERT_NE(fresh, nullptr);
    for (std::size_t tick = 0; tick < c.ticks.size(); ++tick) {
      SCOPED_TRACE(::testing::Message() << "tick " << tick + 1);
      const Tick& t = c.ticks[tick];
      switch (t.key) {
        case untouched: break;
        case tapped: keyboard.tap(vkF2); break;
        case held: keyboard.hold(vkF2); break;
        case released: keyboard.down.erase(vkF2); break;
      }
      putInFront(t.front);
      const bool markedBefore = window.checked(CheckedList::trainer, 0);
      fresh->TimerEventProcessor();
      EXPECT_EQ(window.checked(CheckedList::trainer, 0) != markedBefore, t.fires);
    }
  }
}

TEST_F(TrainerTest, ActivationRereadsTheGameOnlyAfterTheWindowLostActivation) {
  loadWorld(game);
  ASSERT_TRUE(trainer.InitHook());
  const std::string statusAfterStart = window.status();
  const int opened = game.handlesOpened;

  trainer.activatedChanged();  // the first activation after start-up
  EXPECT_EQ(window.status(), statusAfterStart);
  EXPECT_EQ(game.handlesOpened, opened);

  trainer.deactivatedChanged();
  trainer.deactivatedChanged();
  EXPECT_TRUE(trainer.deActivated());
  trainer.activatedChanged();
  EXPECT_EQ(window.status(), "Updated values.");
  EXPECT_FALSE(trainer.deActivated());
  EXPECT_EQ(game.handlesOpened, opened + 1);
  EXPECT_EQ(game.handlesOpened, game.handlesClosed);

  window.setStatus("something else");
  trainer.activatedChanged();
  EXPECT_EQ(window.status(), "something else");
}

TEST_F(TrainerTest, ActivationEndsTheTrainerWhenTheGameIsGone) {
  loadWorld(game);
  ASSERT_TRUE(trainer.InitHook());
  trainer.deactivatedChanged();
  processes.processList.clear();
  trainer.activatedChanged();
  EXPECT_EQ(lifetime.codes, std::vector<int>{25});
  EXPECT_NE(window.status(), "Updated values.");
}

}  // namespace
}  // namespace marrowkit
