// The pages built after the window shows: a start-up and the hotkeys before
// the build must leave the window, the editor's memory and the game as a
// window built whole at start does, and the page must show it all once built.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "app/control_actions.h"
#include "app/layout.h"
#include "app/paged_window.h"
#include "app/trainer.h"
#include "app/window_events.h"
#include "support/documented_game.h"
#include "support/documented_world.h"
#include "support/fake_config_files.h"
#include "support/fake_game.h"
#include "support/fake_input.h"
#include "support/fake_lifetime.h"
#include "support/fake_window.h"
#include "support/hotkey_state.h"
#include "support/world_records.h"

namespace marrowkit {
namespace {

using testing::FakeGame;
namespace documented = testing::documented;

// A game in the world: Anti-Heat and 200x Speed applied, a heat level and an
// hour that the read-back writes into the Editor and Time pages.
FakeGame gameInTheWorld() {
  return testing::documentedGameInTheWorld({8.6f, {6, 9}});  // Anti-Heat, 200x Speed
}

constexpr int firstKey = 0x41;
// KEYS values, as the key-binding table numbers its events.
constexpr int freezeTimeEvent = 7;
constexpr int nightEvent = 12;
constexpr int spawn1Event = 13;
constexpr int spawn9Event = 21;

// One trainer on its own game. Its window is the fake; with `later` the
// Editor, Time and Spawning pages are not built until build().
struct TrainerRun {
  explicit TrainerRun(bool later) {
    shown.onTextChanged = [this](TextBox box) {
      textChanged(trainer.session(), trainer.editor(), layout::controlOf(box));
    };
    paged.attach(trainer.session(), trainer.editor());
    if (later)
      for (const Page page : {Page::editor, Page::time, Page::spawning}) paged.later(page);
    configFiles.folder["config.ini"].bytes = "$sounds on\n$spawn1 car34\n$spawn9 obj06\n";
  }

  void press(int event) {
    keyBinds.keys[event].keyCode = firstKey + event;
    keyboard.down = {firstKey + event};
    trainer.TimerEventProcessor();
    keyboard.down.clear();
    trainer.TimerEventProcessor();  // the key is seen up: the next press fires at once
  }
  // What the player does before the pages are built, and what a tool may
  // type into a box of the first page's neighbours meanwhile.
  void startAndActEarly() {
    ASSERT_TRUE(trainer.InitHook());
    for (int event = 0; event < 22; ++event) keyBinds.keys[event].keyCode = -1;
    press(freezeTimeEvent);  // F8's item on the Time page's list
    press(nightEvent);       // the hour slider to 24
    press(spawn1Event);      // reads spawnBox1
    paged.setText(spawnBox(9), "car07");
    press(spawn9Event);      // reads what spawnBox9 holds now
    paged.setText(TextBox::money, "12x");  // no number: put back to the read-back's text
  }
  void build() {
    for (const Page page : {Page::editor, Page::time, Page::spawning}) paged.built(page);
  }

  testing::FreshHotkeyState fresh;
  FakeGame game = gameInTheWorld();
  testing::FakeProcesses processes{game};
  testing::FakeWindow shown;
  PagedWindow paged{shown};
  testing::FakeKeyboard keyboard;
  testing::GameInFront desktop;
  testing::FakeSound sound;
  testing::FakeLifetime lifetime;
  testing::FakeConfigFiles configFiles;
  Trainer trainer{processes, paged, keyboard, desktop, sound, lifetime, configFiles};
};

std::vector<std::string> texts(const testing::FakeWindow& window) {
  std::vector<std::string> out;
  for (int i = 0; i < textBoxCount; ++i) out.push_back(window.text(static_cast<TextBox>(i)));
  return out;
}

TEST(PagedWindow, AStartAndHotkeysBeforeTheBuildDoWhatTheyDoOnAWindowBuiltWhole) {
  TrainerRun whole(false);
  whole.startAndActEarly();
  whole.build();
  const std::vector<testing::Access> wholeCalls = whole.game.accesses;

  TrainerRun later(true);
  later.startAndActEarly();
  // Nothing of the later pages reached the window yet: they were kept.
  EXPECT_EQ(later.shown.text(TextBox::heat), "");
  EXPECT_EQ(later.shown.text(spawnBox(1)), "");
  EXPECT_FALSE(later.shown.timeMarks[0]);
  EXPECT_EQ(later.shown.hourSlider, 18);
  // ... but the trainer sees them as written.
  EXPECT_EQ(later.paged.text(spawnBox(9)), "car07");
  EXPECT_TRUE(later.paged.checked(CheckedList::time, 0));
  later.build();

  EXPECT_EQ(later.game.accesses, wholeCalls) << "the calls on the game differ";
  EXPECT_EQ(texts(later.shown), texts(whole.shown));
  EXPECT_EQ(later.shown.timeMarks, whole.shown.timeMarks);
  EXPECT_EQ(later.shown.trainerMarks, whole.shown.trainerMarks);
  EXPECT_EQ(later.shown.selectedTime, whole.shown.selectedTime);
  EXPECT_EQ(later.shown.hourSlider, whole.shown.hourSlider);
  EXPECT_EQ(later.shown.statusHistory, whole.shown.statusHistory);
  EXPECT_EQ(later.sound.played, whole.sound.played);
  EXPECT_EQ(later.trainer.editor().lastAcceptedText, whole.trainer.editor().lastAcceptedText);

  // As the documented tables have them: the read-back's values, the spawns' money
  // (and the typed text that was no number put back to it), F8's mark and
  // selection, Page Down's hour, config.ini's spawn texts and the typed one.
  EXPECT_EQ(later.shown.text(TextBox::money), "99999999");
  EXPECT_EQ(later.game.peekValue<std::int32_t>(testing::playerBlock + documented::money), 99999999)
      << "the spawn's money edit read the box it had just written";
  EXPECT_EQ(later.shown.text(TextBox::chaos), "-7");
  EXPECT_EQ(later.shown.text(TextBox::heat), "12.50");
  EXPECT_EQ(later.shown.timeMarks, (std::array<bool, timeItemCount>{true, true}));
  EXPECT_EQ(later.shown.selectedTime, 0);
  EXPECT_EQ(later.shown.hourSlider, 24);
  EXPECT_EQ(later.shown.text(spawnBox(1)), "car34");
  EXPECT_EQ(later.shown.text(spawnBox(9)), "car07");
  EXPECT_EQ(later.sound.played, (std::vector<std::string>{"beep"})) << "F8 froze the running time";
}

// Once built, the page is the window's: a text typed into a box goes there,
// and one that is no number goes back to what the read-back wrote before
// the build.
TEST(PagedWindow, ABuiltPageIsTheWindowsOwn) {
  TrainerRun later(true);
  ASSERT_TRUE(later.trainer.InitHook());
  later.build();
  later.shown.setText(TextBox::vehicle, "x");
  EXPECT_EQ(later.shown.text(TextBox::vehicle), "5");
  EXPECT_TRUE(later.shown.caretAtEnd[static_cast<int>(TextBox::vehicle)]);
  later.paged.setHourSlider(6);
  EXPECT_EQ(later.shown.hourSlider, 6);
  later.paged.select(CheckedList::time, 1);
  EXPECT_EQ(later.shown.selectedTime, 1);
}

// A list not built yet has no focus and nobody to tell; the built one does.
TEST(PagedWindow, AListNotBuiltYetAnnouncesNothing) {
  testing::FakeWindow shown;
  shown.focusedList = CheckedList::time;
  PagedWindow paged(shown);
  paged.later(Page::time);
  EXPECT_FALSE(paged.hasFocus(CheckedList::time));
  paged.announce(CheckedList::time, {ListEventKind::selection, 1});
  EXPECT_TRUE(shown.announced.empty());
  paged.announce(CheckedList::trainer, {ListEventKind::selection, 1});
  EXPECT_EQ(shown.announced.size(), 1u);
  shown.hourSlider = -1;
  paged.built(Page::time);
  EXPECT_TRUE(paged.hasFocus(CheckedList::time));
  EXPECT_EQ(shown.hourSlider, 18) << "with no hour written, the slider shows the one it is built with";
}

// Which page holds what, as the window's layout has it.
TEST(PagedWindow, EachBoxAndListLiesOnItsTabsPage) {
  for (const TextBox box : {TextBox::money, TextBox::chaos, TextBox::weapon, TextBox::vehicle, TextBox::armor,
                            TextBox::heat})
    EXPECT_EQ(pageOf(box), Page::editor);
  for (int n = 1; n <= 9; ++n) EXPECT_EQ(pageOf(spawnBox(n)), Page::spawning) << n;
  EXPECT_EQ(pageOf(CheckedList::trainer), Page::trainer);
  EXPECT_EQ(pageOf(CheckedList::time), Page::time);
  EXPECT_EQ(pageHolding(control_id::trackBar1), Page::time);
  EXPECT_EQ(pageHolding(control_id::panel1 + 4), Page::spawning);
  EXPECT_EQ(pageHolding(control_id::spawnButton1 + 4), Page::spawning);
  EXPECT_EQ(pageHolding(control_id::player_box), std::nullopt);
  EXPECT_EQ(pageHolding(control_id::tabPage2), std::nullopt);
}

}  // namespace
}  // namespace marrowkit
