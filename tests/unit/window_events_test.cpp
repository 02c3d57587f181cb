// What each event of the window does, reached through the program's own
// dispatch by control id, as the Win32 window and the hotkeys reach it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/control_ids.h"
#include "app/list_accessibility.h"
#include "app/window_events.h"
#include "hotkeys/polling.h"
#include "support/documented_events.h"
#include "support/documented_game.h"
#include "support/documented_items.h"
#include "support/fake_input.h"
#include "support/fake_world.h"
#include "support/hotkey_state.h"

namespace marrowkit {
namespace {

namespace id = control_id;
using testing::World;
using testing::WorldOptions;

WorldOptions everythingMapped() {
  WorldOptions o;
  o.codeSites = testing::CodeSites::removed;
  o.playerBlockFill = 0;
  o.entityFill = 0;
  o.timeRecordFill = 0;
  o.hour = 3.0f;
  o.heatRecordFill = 0;
  o.vehicleSlotFill = 0xFF;
  return o;
}

// Every box holds a text of its own, so that a button that reads the wrong
// box writes the wrong value.
void fillTheBoxes(World& w) {
  w.window.setText(TextBox::money, "101");
  w.window.setText(TextBox::chaos, "102");
  w.window.setText(TextBox::weapon, "103");
  w.window.setText(TextBox::vehicle, "104");
  w.window.setText(TextBox::armor, "3");
  w.window.setText(TextBox::heat, "2.5");
  for (int n = 1; n <= 9; ++n) w.window.setText(spawnBox(n), "car" + std::to_string(20 + n));
}

struct ButtonCase {
  int line;
  int button;
  GameAddress written;  // where the click's value lands
  std::int64_t value;   // as an integer, or a float's value
  bool isFloat;
};

TEST(WindowEventsTest, EachButtonWritesWhatItsLabelNames) {
  using namespace testing::documented;
  const GameAddress block = testing::playerBlock;
  const GameAddress hour = testing::timeRecord + hourField;
  const ButtonCase cases[] = {
      {__LINE__, id::button1, block + money, 101, false},
      {__LINE__, id::button2, block + chaos, 102, false},
      {__LINE__, id::button3, block + weaponParts, 103, false},
      {__LINE__, id::button4, block + vehicleParts, 104, false},
      {__LINE__, id::button5, block + armorParts, 3, false},
      {__LINE__, id::button6, testing::heatRecord + heatLevelField, 2, true},  // 2.5
      {__LINE__, id::button8, hour, 6, true},   // Dawn
      {__LINE__, id::button9, hour, 12, true},  // Noon
      {__LINE__, id::button10, hour, 18, true},  // Dusk
      {__LINE__, id::button11, hour, 24, true},  // Night
      // spawnButtonN spawns what spawnBoxN names, "car2N".
      {__LINE__, id::spawnButton1, vehicleSlot, 21, false},
      {__LINE__, id::spawnButton1 + 1, vehicleSlot, 22, false},
      {__LINE__, id::spawnButton1 + 2, vehicleSlot, 23, false},
      {__LINE__, id::spawnButton1 + 3, vehicleSlot, 24, false},
      {__LINE__, id::spawnButton1 + 4, vehicleSlot, 25, false},
      {__LINE__, id::spawnButton1 + 5, vehicleSlot, 26, false},
      {__LINE__, id::spawnButton1 + 6, vehicleSlot, 27, false},
      {__LINE__, id::spawnButton1 + 7, vehicleSlot, 28, false},
      {__LINE__, id::spawnButton1 + 8, vehicleSlot, 29, false},
  };
  for (const ButtonCase& c : cases) {
    SCOPED_TRACE(c.line);
    World w(everythingMapped());
    fillTheBoxes(w);
    w.game.writes.clear();
    buttonClicked(w.session, c.button);
    ASSERT_TRUE(w.wroteAt(c.written));
    if (c.isFloat) {
      EXPECT_EQ(static_cast<std::int64_t>(w.game.peekValue<float>(c.written)), c.value);
    } else {
      EXPECT_EQ(w.game.peekValue<std::int32_t>(c.written), c.value);
    }
    // No other value of the Editor, the hour or the heat was touched.
    for (const auto& field : editorFields) {
      if (block + field.offset == c.written) continue;
      if (c.written == vehicleSlot && field.box == TextBox::money) continue;  // a spawn's money
      EXPECT_FALSE(w.wroteAt(block + field.offset)) << field.edited;
    }
    if (c.written != hour) EXPECT_FALSE(w.wroteAt(hour));
    if (c.written != testing::heatRecord + heatLevelField)
      EXPECT_FALSE(w.wroteAt(testing::heatRecord + heatLevelField));
  }
}

TEST(WindowEventsTest, ControlsThatAreNoButtonsDoNothingWhenClicked) {
  for (int control : std::initializer_list<int>{0, id::status, id::money_box, id::trackBar1, id::checkedListBox1, id::panel1,
                      id::button8 - 1, id::spawnButton1 + id::spawnSlots}) {
    SCOPED_TRACE(control);
    World w(everythingMapped());
    fillTheBoxes(w);
    w.game.accesses.clear();
    buttonClicked(w.session, control);
    EXPECT_TRUE(w.game.accesses.empty());
  }
}

// One WM_HSCROLL: its code, and where the slider stands when the window asks
// it (TBM_GETPOS) on receiving it.
struct Notification {
  SliderMove code;
  int position;
};

// What a trackbar sends for one move by the user, from Windows' description
// of its notification codes: a drag is TB_THUMBTRACK for every position the
// thumb passes, then, on the button's release, TB_THUMBPOSITION and
// TB_ENDTRACK; a click on the channel is TB_PAGEUP or TB_PAGEDOWN (again while
// the button is held) and TB_ENDTRACK on its release; a key is TB_LINEUP,
// TB_LINEDOWN, TB_PAGEUP, TB_PAGEDOWN, TB_TOP or TB_BOTTOM on each key-down
// (again while the key repeats), and TB_ENDTRACK when the key goes up. Both
// sliders start where the window builds them: the hour at 18, the lighting at
// 25, each with the steps 1 (arrows) and 5 (page keys, the channel).
struct SliderSequence {
  int line;
  const char* what;
  int slider;
  std::vector<Notification> sent;
  std::vector<float> hoursWritten;  // at the time record's hour, in order
  const char* status;
};

TEST(WindowEventsTest, WhatATrackbarSendsForAMoveWritesEachNewPositionOnce) {
  using M = SliderMove;
  const SliderSequence cases[] = {
      {__LINE__, "a drag over 19 and 20 to 21", id::trackBar1,
       {{M::thumbTrack, 19}, {M::thumbTrack, 20}, {M::thumbTrack, 21}, {M::thumbPosition, 21},
        {M::endTrack, 21}},
       {19, 20, 21}, "Time of Day changed to: 21 hours!"},
      {__LINE__, "a drag that comes back to where it began", id::trackBar1,
       {{M::thumbTrack, 19}, {M::thumbTrack, 18}, {M::thumbPosition, 18}, {M::endTrack, 18}},
       {19, 18}, "Time of Day changed to: 18 hours!"},
      {__LINE__, "a click on the channel right of the thumb", id::trackBar1,
       {{M::pageDown, 23}, {M::endTrack, 23}}, {23}, "Time of Day changed to: 23 hours!"},
      {__LINE__, "the button held on the channel left of the thumb", id::trackBar1,
       {{M::pageUp, 13}, {M::pageUp, 8}, {M::endTrack, 8}}, {13, 8},
       "Time of Day changed to: 8 hours!"},
      {__LINE__, "the right arrow key", id::trackBar1, {{M::lineDown, 19}, {M::endTrack, 19}}, {19},
       "Time of Day changed to: 19 hours!"},
      {__LINE__, "the left arrow key held until it repeats twice", id::trackBar1,
       {{M::lineUp, 17}, {M::lineUp, 16}, {M::lineUp, 15}, {M::endTrack, 15}}, {17, 16, 15},
       "Time of Day changed to: 15 hours!"},
      {__LINE__, "the Page Down key", id::trackBar1, {{M::pageDown, 23}, {M::endTrack, 23}}, {23},
       "Time of Day changed to: 23 hours!"},
      {__LINE__, "the Home key", id::trackBar1, {{M::top, 0}, {M::endTrack, 0}}, {0},
       "Time of Day changed to: 0 hours!"},
      {__LINE__, "the End key", id::trackBar1, {{M::bottom, 24}, {M::endTrack, 24}}, {24},
       "Time of Day changed to: 24 hours!"},
      {__LINE__, "a drag of the lighting slider", id::trackBar2,
       {{M::thumbTrack, 525}, {M::thumbTrack, 1025}, {M::thumbPosition, 1025}, {M::endTrack, 1025}},
       {525, 1025}, "Experimental lighting at: 1025"},
      {__LINE__, "a click on the lighting slider's channel", id::trackBar2,
       {{M::pageDown, 30}, {M::endTrack, 30}}, {30}, "Experimental lighting at: 30"},
      {__LINE__, "the lighting slider's End key", id::trackBar2,
       {{M::bottom, 25000}, {M::endTrack, 25000}}, {25000}, "Experimental lighting at: 25000"},
  };
  const GameAddress hour = testing::timeRecord + testing::documented::hourField;
  for (const SliderSequence& c : cases) {
    SCOPED_TRACE(::testing::Message() << "row at line " << c.line << ": " << c.what);
    World w(everythingMapped());
    for (const Notification& n : c.sent) sliderMoved(w.session, c.slider, n.code, n.position);
    std::vector<float> written;
    for (const auto& call : w.game.writes) {
      if (call.address != hour || call.bytes.size() != sizeof(float)) continue;
      float value;
      std::memcpy(&value, call.bytes.data(), sizeof value);
      written.push_back(value);
    }
    EXPECT_EQ(written, c.hoursWritten);
    EXPECT_EQ(w.window.status(), c.status);
  }
}

TEST(WindowEventsTest, AControlThatIsNoSliderWritesNothingWhenScrolled) {
  World w(everythingMapped());
  for (int control : {+id::money_box, +id::button8, 0}) {
    SCOPED_TRACE(control);
    sliderMoved(w.session, control, SliderMove::thumbTrack, 8);
    sliderMoved(w.session, control, SliderMove::pageDown, 8);
  }
  EXPECT_TRUE(w.game.accesses.empty());
}

// The documented event that drives an item; null when none does.
const testing::documented::Event* eventOf(const testing::documented::Item& item) {
  for (const auto& e : testing::documented::events)
    if (e.drives == testing::documented::Drives::item && e.list == item.list && e.number == item.index) return &e;
  return nullptr;
}

// Every item, switched on and off again by a click and by its hotkey: its
// patch's writes go out in the documented order while the old mark still
// shows, the gate first, with the patch's status text; the mark follows, and
// the hotkey also selects the item and plays its sound.
TEST(WindowEventsTest, EveryItemSwitchesItsPatchByAClickAndByItsHotkey) {
  namespace documented = testing::documented;
  enum class Route { click, hotkey };
  for (const documented::Item& item : documented::items()) {
    const documented::Patch& patch = documented::patches().at(static_cast<std::size_t>(item.patchId));
    const documented::Event* event = eventOf(item);
    ASSERT_NE(event, nullptr) << "every item has its hotkey";
    for (Route route : {Route::click, Route::hotkey}) {
      SCOPED_TRACE(::testing::Message() << "item " << static_cast<int>(item.list) << "/" << item.index
                                        << (route == Route::click ? " clicked" : " by its hotkey"));
      testing::FreshHotkeyState hotkeyState;
      World w(everythingMapped());
      testing::FakeSound sound;
      sounds = true;
      w.window.select(item.list, item.index == 0 ? 1 : 0);  // another item selected
      for (bool apply : {true, false}) {
        SCOPED_TRACE(apply ? "on" : "off");
        w.game.writes.clear();
        std::vector<bool> markAtEachCall;
        w.game.failCall = [&](std::size_t) {
          markAtEachCall.push_back(w.window.checked(item.list, item.index));
          return false;
        };
        if (route == Route::click) markClicked(w.session, item.list, item.index);
        else hotkeyFired(w.session, sound, event->value);
        w.game.failCall = nullptr;

        // The patch's writes come first; Anti-Heat's apply then clears the
        // heat record, which its own tests hold.
        ASSERT_GE(w.game.writes.size(), patch.writes.size());
        for (std::size_t i = 0; i < patch.writes.size(); ++i) {
          const documented::PatchStep& step = patch.writes[i];
          const GameAddress base = step.base == documented::Base::timeRecord ? testing::timeRecord
                                   : step.base == documented::Base::entity   ? testing::entity
                                                                             : 0;
          EXPECT_EQ(w.game.writes[i].address, base + step.address) << "write " << i;
          EXPECT_EQ(w.game.writes[i].bytes, apply || step.removed.empty() ? step.applied : step.removed)
              << "write " << i;
        }
        for (bool shown : markAtEachCall) EXPECT_EQ(shown, !apply);
        EXPECT_EQ(w.mark(item.list, item.index), apply);
        EXPECT_EQ(w.window.status(), patch.prefix + (apply ? patch.appliedSuffix : patch.removedSuffix));
        w.expectHandlesClosed();
      }
      if (route == Route::hotkey) {
        EXPECT_EQ(w.window.selection(item.list), item.index);
        EXPECT_EQ(sound.played, (std::vector<std::string>{"beep", "clack"}));
      } else {
        EXPECT_TRUE(sound.played.empty());
      }
    }
  }
}

TEST(WindowEventsTest, AMarkThatDoesNotChangeCallsNothing) {
  for (const auto& item : testing::documented::items()) {
    SCOPED_TRACE(std::to_string(static_cast<int>(item.list)) + "/" + std::to_string(item.index));
    for (bool mark : {false, true}) {
      World w(everythingMapped());
      w.window.mirrorMark(item.list, item.index, mark);
      w.window.marksShown.clear();
      changeMark(w.session, item.list, item.index, mark);
      EXPECT_TRUE(w.game.accesses.empty());
      EXPECT_TRUE(w.window.marksShown.empty());
    }
  }
  // Nor does a click beside the items.
  World w(everythingMapped());
  for (int index : {-1, trainerItemCount}) markClicked(w.session, CheckedList::trainer, index);
  for (int index : {-1, timeItemCount}) markClicked(w.session, CheckedList::time, index);
  EXPECT_TRUE(w.game.accesses.empty());
  EXPECT_TRUE(w.window.marksShown.empty());
}

// The hover help moves the selection with the pointer; below the items it
// clears the selection only while the list has no keyboard focus, so that a
// focused list's focus stays on the item a screen reader last named (focus
// follows the selection). The help panel shows the item's help or the
// welcome text either way.
TEST(WindowEventsTest, ThePointerBelowTheItemsKeepsTheSelectionOfAFocusedList) {
  using testing::documented::timeItemTexts;
  using testing::documented::trainerItemTexts;
  constexpr std::string_view welcome = "Thank you for choosing Marrowkit.";
  const struct {
    int line;
    CheckedList list;
    bool focused;
    int item;  // under the pointer; -1 below the items
    int selectedAfter;
    std::string_view help;  // the beginning of the help panel's text
  } cases[] = {
      {__LINE__, CheckedList::trainer, false, 4, 4, trainerItemTexts[4].help},
      {__LINE__, CheckedList::trainer, true, 4, 4, trainerItemTexts[4].help},
      {__LINE__, CheckedList::trainer, false, -1, -1, welcome},
      {__LINE__, CheckedList::trainer, true, -1, 2, welcome},
      {__LINE__, CheckedList::time, true, -1, 1, welcome},
      {__LINE__, CheckedList::time, false, -1, -1, welcome},
      {__LINE__, CheckedList::time, true, 0, 0, timeItemTexts[0].help},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("row at line " + std::to_string(c.line));
    World w;
    const int before = c.list == CheckedList::trainer ? 2 : 1;
    w.window.select(c.list, before);
    if (c.focused) w.window.focusedList = c.list;

    const std::wstring_view help = pointerMoved(w.session, c.list, c.item);
    EXPECT_EQ(std::string(help.begin(), help.end()).substr(0, c.help.size()), c.help);
    EXPECT_EQ(w.window.selection(c.list), c.selectedAfter);
    if (c.selectedAfter == before) EXPECT_TRUE(w.window.announced.empty()) << "nothing moved";
    const accessibility::ListNow now{c.list, w.window.selection(c.list), c.focused};
    EXPECT_EQ(accessibility::focusChild(now), c.focused ? c.selectedAfter + 1 : accessibility::noChild);
    EXPECT_TRUE(w.window.marksShown.empty()) << "hovering marks nothing";
  }
}

TEST(WindowEventsTest, AValueBoxTakesBackTextThatIsNoNumberAndASpawnBoxTakesAny) {
  World w(everythingMapped());
  w.window.onTextChanged = nullptr;  // the raw text first, then its event by hand
  w.window.setText(TextBox::money, "12");
  textChanged(w.session, w.editor, id::money_box);
  w.window.setText(TextBox::money, "12x");
  textChanged(w.session, w.editor, id::money_box);
  EXPECT_EQ(w.window.text(TextBox::money), "12");
  w.window.setText(spawnBox(3), "x");
  textChanged(w.session, w.editor, id::spawnBox1 + 2);
  EXPECT_EQ(w.window.text(spawnBox(3)), "x");
  EXPECT_TRUE(w.game.accesses.empty());
}

}  // namespace
}  // namespace marrowkit
