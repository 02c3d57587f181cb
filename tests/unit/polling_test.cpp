// Hotkey polling on the timer's clock: exact modifiers, repeat and release,
// the list toggles with their sound cues, time presets and spawns.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "app/trainer.h"
#include "game/addresses.h"
#include "hotkeys/keys.h"
#include "hotkeys/polling.h"
#include "support/fake_config_files.h"
#include "support/documented_events.h"
#include "support/fake_input.h"
#include "support/fake_lifetime.h"
#include "support/fake_world.h"
#include "support/hotkey_state.h"

namespace marrowkit {
namespace {

constexpr int vkShift = 0x10, vkCtrl = 0x11, vkAlt = 0x12;
constexpr int vkF2 = 0x71, vkF4 = 0x73;

using testing::FakeKeyboard;
using testing::FakeSound;
using testing::MarkShown;

// A hotkey's effect shows as the mark it sets, the hour or the spawn it
// writes. The keys are the trainer's: its tick polls them and hands what
// fires to the window's rules, with its sound.
struct PollingTest : testing::World, ::testing::Test {
  PollingTest() : World({.playerBlockFill = 0, .timeRecordFill = 0, .vehicleSlotFill = 0}) {
    // What the start-up found: the game's process and its player.
    trainer.session().gamePid = testing::fakeGamePid;
    trainer.session().playerBlockAddress = options.playerBlock;
  }
  testing::FreshHotkeyState fresh;
  FakeKeyboard keyboard;
  testing::GameInFront desktop;
  FakeSound sound;
  testing::FakeLifetime lifetime;
  testing::FakeConfigFiles configFiles;
  Trainer trainer{processes, window, keyboard, desktop, sound, lifetime, configFiles};

  void tick() { trainer.TimerEventProcessor(); }

  // Everything an event can do leaves one of these traces.
  std::size_t firings() const {
    return window.marksShown.size() + writesAt(options.timeRecord + time_record::hour) +
           writesAt(spawnRequestAddress);
  }
};

struct RepeatCase {
  int line;
  KEYS event;
  const char* description;
  int vk;
  double startTime;
  int holdTicks;
  int shortGap;  // a held key fires again after this many ticks or one more
};

const RepeatCase repeatCases[] = {
    {__LINE__, infinitehealth, "f2", vkF2, 0.0, 8000, 2030},
    {__LINE__, resistexplosions, "f7", 0x76, 0.0, 8000, 2030},
    {__LINE__, infinitehealth, "f2", vkF2, 1234.567, 8000, 2030},
    {__LINE__, freezedaytime, "f8", 0x77, 0.0, 1000, 30},
    {__LINE__, superspeeddaytime, "!f9", 0x78, 0.0, 1000, 30},
    {__LINE__, superspeeddaytime, "f9", 0x78, 98765.4321, 1000, 30},
    {__LINE__, daytimenight, "pagedown", 0x22, 0.0, 1000, 30},
    {__LINE__, spawn9, "numpad9", 0x69, 0.0, 1000, 30},
};

TEST_F(PollingTest, HeldKeyFiresAtOnceThenAfterItsDelay) {
  for (const RepeatCase& c : repeatCases) {
    SCOPED_TRACE(c.line);
    testing::resetHotkeyState();
    curTime = c.startTime;
    setKey(c.event, c.description);
    keyboard.down = {c.vk};
    if (keyBinds.keys[c.event].shift) keyboard.down.insert(vkShift);
    std::vector<int> fired;
    for (int t = 1; t <= c.holdTicks; ++t) {
      const std::size_t before = firings();
      tick();
      if (firings() != before) fired.push_back(t);
      ASSERT_LE(firings() - before, 1u) << "tick " << t;
    }
    ASSERT_GE(fired.size(), 3u);
    EXPECT_EQ(fired.front(), 1);
    for (std::size_t i = 1; i < fired.size(); ++i) {
      const int gap = fired[i] - fired[i - 1];
      EXPECT_TRUE(gap == c.shortGap || gap == c.shortGap + 1) << "gap " << gap << " at " << fired[i];
    }
    EXPECT_LE(c.holdTicks - fired.back(), c.shortGap) << "a firing is missing at the end";
  }
}

TEST_F(PollingTest, ReadyAtFollowsTheTwoStepsAndReleaseClearsIt) {
  setKey(infinitehealth, "f2");
  setKey(freezedaytime, "f8");
  keyboard.down = {vkF2, 0x77};
  tick();
  const double firedAt = curTime;
  EXPECT_EQ(keyBinds.keys[infinitehealth].readyAt, (firedAt + 0.03) + 2.0);
  EXPECT_EQ(keyBinds.keys[freezedaytime].readyAt, firedAt + 0.03);

  // Held with a modifier that the binding does not want: no firing, no reset.
  keyboard.down = {vkF2, 0x77, vkShift};
  tick();
  EXPECT_EQ(keyBinds.keys[infinitehealth].readyAt, (firedAt + 0.03) + 2.0);
  EXPECT_EQ(keyBinds.keys[freezedaytime].readyAt, firedAt + 0.03);

  keyboard.down = {};
  tick();
  EXPECT_EQ(keyBinds.keys[infinitehealth].readyAt, 0.0);
  EXPECT_EQ(keyBinds.keys[freezedaytime].readyAt, 0.0);

  // A fresh press fires at once, long before the repeat delay.
  keyboard.down = {vkF2};
  tick();
  const std::vector<MarkShown> expected = {
      {CheckedList::trainer, 0, true, 0}, {CheckedList::time, 0, true, 0},
      {CheckedList::trainer, 0, false, 0}};
  EXPECT_EQ(window.marksShown, expected);
}

struct ReadyCase {
  int line;
  double readyAt;
  bool fires;
};

// The events that the polling fired, in order.
struct FiredEvents : HotkeyEvents {
  void fire(int event) override { fired.push_back(event); }
  std::vector<int> fired;
};

TEST_F(PollingTest, FiresOnceTheClockHasReachedReadyAt) {
  constexpr double now = 1.234;
  const ReadyCase cases[] = {
      {__LINE__, 0.0, true},
      {__LINE__, now, true},
      {__LINE__, std::nextafter(now, 0.0), true},
      {__LINE__, std::nextafter(now, 2.0), false},
      {__LINE__, now + 0.03, false},
  };
  setKey(freezedaytime, "f8");
  keyboard.down = {0x77};
  for (const ReadyCase& c : cases) {
    SCOPED_TRACE(c.line);
    FiredEvents events;
    curTime = now;
    keyBinds.keys[freezedaytime].readyAt = c.readyAt;
    checkKeyBinds(keyboard, events);
    EXPECT_EQ(events.fired, c.fires ? std::vector<int>{freezedaytime} : std::vector<int>{});
    EXPECT_EQ(keyBinds.keys[freezedaytime].readyAt, c.fires ? now + 0.03 : c.readyAt);
  }
}

TEST_F(PollingTest, OneKeyForTwoEventsFiresBothInOnePollWithTheirSounds) {
  sounds = true;
  setKey(strongrope, "f4");
  setKey(multipleropes, "f4");
  keyboard.down = {vkF4};
  tick();
  EXPECT_EQ(window.marksShown, (std::vector<MarkShown>{{CheckedList::trainer, 2, true, 2},
                                                  {CheckedList::trainer, 3, true, 3}}));
  EXPECT_EQ(sound.played, (std::vector<std::string>{"beep", "beep"}));

  keyboard.down = {};
  tick();
  keyboard.down = {vkF4};
  tick();
  EXPECT_FALSE(window.checked(CheckedList::trainer, 2));
  EXPECT_FALSE(window.checked(CheckedList::trainer, 3));
  EXPECT_EQ(sound.played, (std::vector<std::string>{"beep", "beep", "clack", "clack"}));
}

struct ModifierCase {
  int line;
  const char* description;
  std::set<int> held;
  bool fires;
};

const ModifierCase modifierCases[] = {
    {__LINE__, "f2", {vkF2}, true},
    {__LINE__, "f2", {vkF2, vkShift}, false},
    {__LINE__, "f2", {vkF2, vkAlt}, false},
    {__LINE__, "f2", {vkF2, vkCtrl}, false},
    {__LINE__, "f2", {vkShift}, false},
    {__LINE__, "!f2", {vkF2}, false},
    {__LINE__, "!f2", {vkF2, vkShift}, true},
    {__LINE__, "!f2", {vkF2, vkShift, vkCtrl}, false},
    {__LINE__, "!f2", {vkF2, vkShift, vkAlt}, false},
    {__LINE__, "-f2", {vkF2, vkAlt}, true},
    {__LINE__, ".f2", {vkF2, vkCtrl}, true},
    {__LINE__, ".f2", {vkF2, vkCtrl, vkAlt}, false},
    {__LINE__, "!-f2", {vkF2, vkShift, vkAlt}, true},
    {__LINE__, "!-f2", {vkF2, vkAlt}, false},
    {__LINE__, ".-!f2", {vkF2, vkShift, vkAlt, vkCtrl}, true},
    {__LINE__, "!-.f2", {vkShift, vkAlt, vkCtrl}, false},
};

TEST_F(PollingTest, ModifiersMatchExactly) {
  for (const ModifierCase& c : modifierCases) {
    SCOPED_TRACE(c.line);
    testing::resetHotkeyState();
    window.trainerMarks = {};
    window.marksShown.clear();
    setKey(antiheat, c.description);
    keyboard.down = c.held;
    tick();
    EXPECT_EQ(window.checked(CheckedList::trainer, 5), c.fires);
    EXPECT_EQ(window.marksShown.size(), c.fires ? 1u : 0u);
  }
}

TEST_F(PollingTest, ShiftTellsTwoBindingsOfOneKeyApart) {
  setKey(infinitehealth, "f2");
  setKey(infiniteammo, "!f2");
  keyboard.down = {vkF2, vkShift};
  tick();
  EXPECT_EQ(window.marksShown, (std::vector<MarkShown>{{CheckedList::trainer, 1, true, 1}}));
  keyboard.down = {};
  tick();
  keyboard.down = {vkF2};
  tick();
  EXPECT_EQ(window.marksShown, (std::vector<MarkShown>{{CheckedList::trainer, 1, true, 1},
                                                  {CheckedList::trainer, 0, true, 0}}));
}

TEST_F(PollingTest, EventWithoutKeyNeverFiresNorAsksTheKeyboard) {
  sounds = true;
  for (int event = 0; event < keyEventCount; ++event) setKey(static_cast<KEYS>(event), "!-.");
  keyboard.everythingDown = true;
  for (int t = 0; t < 100; ++t) tick();
  EXPECT_TRUE(window.marksShown.empty());
  EXPECT_TRUE(game.writes.empty());
  EXPECT_TRUE(sound.played.empty());
  EXPECT_EQ(keyboard.polls, 0);
}

TEST_F(PollingTest, ListEventSelectsItsItemThenTogglesItWithASound) {
  for (const testing::documented::Event& c : testing::documented::events) {
    if (c.drives != testing::documented::Drives::item) continue;
    SCOPED_TRACE(c.name);
    testing::resetHotkeyState();
    sounds = true;
    sound.played.clear();
    // Another item selected, and the item's neighbours marked: only this one moves.
    window.select(c.list, c.number == 0 ? 1 : 0);
    window.trainerMarks.fill(true);
    window.timeMarks.fill(true);
    window.mirrorMark(c.list, c.number, false);
    window.marksShown.clear();
    setKey(static_cast<KEYS>(c.value), std::string(c.defaultKey).c_str());
    keyboard.down = {c.defaultCode};
    tick();
    EXPECT_EQ(window.marksShown, (std::vector<MarkShown>{{c.list, c.number, true, c.number}}));
    EXPECT_EQ(sound.played, std::vector<std::string>{"beep"});
    for (int i = 0; i < testing::documented::itemCount(CheckedList::trainer); ++i)
      EXPECT_TRUE(window.checked(CheckedList::trainer, i)) << i;
    for (int i = 0; i < testing::documented::itemCount(CheckedList::time); ++i)
      EXPECT_TRUE(window.checked(CheckedList::time, i)) << i;

    keyboard.down = {};
    tick();
    keyboard.down = {c.defaultCode};
    tick();
    EXPECT_FALSE(window.checked(c.list, c.number));
    EXPECT_EQ(sound.played, (std::vector<std::string>{"beep", "clack"}));
  }
}

TEST_F(PollingTest, SoundsOffTogglesSilently) {
  setKey(infinitehealth, "f2");
  setKey(freezedaytime, "f2");
  keyboard.down = {vkF2};
  tick();
  EXPECT_TRUE(window.checked(CheckedList::trainer, 0));
  EXPECT_TRUE(window.checked(CheckedList::time, 0));
  EXPECT_TRUE(sound.played.empty());
}

struct TimeCase {
  int line;
  KEYS event;
  const char* description;
  int vk;
  int hour;
};

const TimeCase timeCases[] = {
    {__LINE__, daytimedawn, "home", 0x24, 6},
    {__LINE__, daytimenoon, "end", 0x23, 12},
    {__LINE__, daytimedusk, "pageup", 0x21, 18},
    {__LINE__, daytimenight, "pagedown", 0x22, 24},
};

TEST_F(PollingTest, TimeEventsSetTheHourAndSliderWithoutSound) {
  for (const TimeCase& c : timeCases) {
    SCOPED_TRACE(c.line);
    testing::resetHotkeyState();
    sounds = true;
    game.writes.clear();
    window.setHourSlider(-1);
    setKey(c.event, c.description);
    keyboard.down = {c.vk};
    tick();
    ASSERT_EQ(writesAt(options.timeRecord + time_record::hour), 1u);
    EXPECT_EQ(hour(), float(c.hour));
    EXPECT_EQ(window.hourSlider, c.hour);
    EXPECT_TRUE(window.marksShown.empty());
  }
  EXPECT_TRUE(sound.played.empty());
}

TEST_F(PollingTest, SpawnEventsSpawnWhatTheirBoxHoldsNowWithoutSound) {
  for (int n = 1; n <= 9; ++n) {
    SCOPED_TRACE(n);
    testing::resetHotkeyState();
    sounds = true;
    game.writes.clear();
    for (int box = 1; box <= 9; ++box) window.setText(spawnBox(box), "car" + std::to_string(box));
    window.setText(spawnBox(n), "car" + std::to_string(100 + n));  // typed since start-up
    setKey(static_cast<KEYS>(spawn1 + n - 1), ("numpad" + std::to_string(n)).c_str());
    keyboard.down = {0x60 + n};
    tick();
    ASSERT_EQ(writesAt(spawnRequestAddress), 1u);
    EXPECT_EQ(game.peekValue<std::int32_t>(vehicleIdAddress), 100 + n);
    EXPECT_EQ(game.peekValue<std::uint8_t>(spawnRequestAddress), 1u);
  }
  EXPECT_TRUE(sound.played.empty());
  EXPECT_TRUE(window.marksShown.empty());
}

}  // namespace
}  // namespace marrowkit
