// What screen readers are told when a list changes, from each source of a
// change: a click or Space, a hotkey, the read-back, the heat editor's
// clearing of Anti-Heat, a screen reader's own default action; each event
// with its child id (the item's index + 1) and told once the mark shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/list_accessibility.h"
#include "app/list_events.h"
#include "app/window_events.h"
#include "hotkeys/keys.h"
#include "patches/heat.h"
#include "patches/shown_mark.h"
#include "support/fake_input.h"
#include "support/fake_world.h"

namespace marrowkit {
namespace {

using testing::Announced;

// The kinds' numbers are WinUser.h's, held against it where the Win32 code
// passes them on.
constexpr auto focus = ListEventKind::focus;
constexpr auto selection = ListEventKind::selection;
constexpr auto stateChange = ListEventKind::stateChange;

Announced told(CheckedList list, ListEventKind event, int child, bool markThen) {
  return {list, {event, child}, markThen};
}

constexpr auto trainer = CheckedList::trainer;
constexpr auto timeList = CheckedList::time;

TEST(ListEventsTest, EachSourceOfAChangeTellsTheItemsNewState) {
  const struct {
    int line;
    const char* source;
    void (*change)(testing::World&);
    std::vector<Announced> expected;
  } cases[] = {
      {__LINE__, "a click (or Space) on Strong Rope",
       [](testing::World& w) { markClicked(w.session, trainer, 2); },
       {told(trainer, stateChange, 3, true)}},
      {__LINE__, "a click on 200x Speed", [](testing::World& w) { markClicked(w.session, timeList, 1); },
       {told(timeList, stateChange, 2, true)}},
      {__LINE__, "the hotkey of Resist Explosions, the list not focused",
       [](testing::World& w) {
         testing::FakeSound sound;
         hotkeyFired(w.session, sound, resistexplosions);
       },
       {told(trainer, selection, 7, false), told(trainer, stateChange, 7, true)}},
      {__LINE__, "the hotkey of Infinite Health, the list focused",
       [](testing::World& w) {
         w.window.focusedList = trainer;
         testing::FakeSound sound;
         hotkeyFired(w.session, sound, infinitehealth);
       },
       {told(trainer, selection, 1, false), told(trainer, focus, 1, false),
        told(trainer, stateChange, 1, true)}},
      {__LINE__, "the hotkey of Freeze Time of Day",
       [](testing::World& w) {
         testing::FakeSound sound;
         hotkeyFired(w.session, sound, freezedaytime);
       },
       {told(timeList, selection, 1, false), told(timeList, stateChange, 1, true)}},
      {__LINE__, "a screen reader's default action on Invisible Crosshair",
       [](testing::World& w) { accessibility::doDefaultAction(w.session, trainer, 5); },
       {told(trainer, stateChange, 5, true)}},
      {__LINE__, "the read-back finding Anti-Heat and the frozen time in the game",
       [](testing::World& w) {
         w.game.poke(heatAddress, {0xEB});
         w.game.pokeValue<std::uint8_t>(testing::timeRecord + time_record::running, 0);
         w.readBack();
       },
       {told(trainer, stateChange, 6, true), told(timeList, stateChange, 1, true)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "row at line " << c.line << ": " << c.source);
    testing::World w(testing::unpatchedGame());
    c.change(w);
    EXPECT_EQ(w.window.announced, c.expected);
  }
}

TEST(ListEventsTest, ClearingAntiHeatForAHeatLevelTellsItsItemUnchecked) {
  testing::World w(testing::unpatchedGame());
  markClicked(w.session, trainer, 5);
  w.window.announced.clear();
  w.window.setText(TextBox::heat, "2.5");
  editFloat(w.session, TextBox::heat);
  EXPECT_EQ(w.window.announced, (std::vector<Announced>{told(trainer, stateChange, 6, false)}));
}

TEST(ListEventsTest, AMarkThatDoesNotChangeTellsNothing) {
  testing::World w(testing::unpatchedGame());
  w.readBack();  // the game holds none of the patches: every item stays unmarked
  showMark(w.session, trainer, 3, false);
  changeMark(w.session, timeList, 0, false);
  EXPECT_TRUE(w.window.announced.empty());
  EXPECT_FALSE(w.window.marksShown.empty()) << "the read-back did show its marks";
}

TEST(ListEventsTest, ASelectionTellsItsItemOnlyWhenItMoves) {
  testing::World w;
  selectItem(w.session, trainer, 4);
  selectItem(w.session, trainer, 4);  // already there
  w.window.focusedList = trainer;
  selectItem(w.session, trainer, 0);
  selectItem(w.session, trainer, -1);  // the pointer below the items
  selectionShown(w.session, timeList, -1);
  EXPECT_EQ(w.window.announced,
            (std::vector<Announced>{told(trainer, selection, 5, false),
                                    told(trainer, selection, 1, false),
                                    told(trainer, focus, 1, false)}));
  EXPECT_EQ(w.window.selectedTrainer, -1);
}

}  // namespace
}  // namespace marrowkit
