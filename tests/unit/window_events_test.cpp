// What each event of the window does, reached through the program's own
// dispatch by control id, as the Win32 window and the hotkeys reach it.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/control_ids.h"
#include "app/window_events.h"
#include "support/documented_game.h"
#include "support/fake_world.h"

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

struct SliderCase {
  int line;
  SliderMove move;
  bool writes;
};

// A trackbar reports a drag as a run of thumb moves, then the thumb's release
// and the end of the move at the position already written.
const SliderCase sliderCases[] = {
    {__LINE__, SliderMove::lineUp, true},        {__LINE__, SliderMove::lineDown, true},
    {__LINE__, SliderMove::pageUp, true},        {__LINE__, SliderMove::pageDown, true},
    {__LINE__, SliderMove::thumbPosition, false}, {__LINE__, SliderMove::thumbTrack, true},
    {__LINE__, SliderMove::top, true},           {__LINE__, SliderMove::bottom, true},
    {__LINE__, SliderMove::endTrack, false},
};

TEST(WindowEventsTest, ASliderWritesEachNewPositionOnce) {
  const GameAddress hour = testing::timeRecord + testing::documented::hourField;
  for (const SliderCase& c : sliderCases) {
    SCOPED_TRACE(c.line);
    for (int slider : {id::trackBar1, id::trackBar2}) {
      World w(everythingMapped());
      sliderMoved(w.session, slider, c.move, 9);
      EXPECT_EQ(w.writesAt(hour), c.writes ? 1u : 0u);
      if (!c.writes) continue;
      EXPECT_EQ(w.game.peekValue<float>(hour), 9.0f);
      EXPECT_EQ(w.window.status(), slider == id::trackBar1 ? "Time of Day changed to: 9 hours!"
                                                           : "Experimental lighting at: 9");
    }
  }
}

TEST(WindowEventsTest, ADragWritesEveryPositionItPassesAndNoneTwice) {
  const GameAddress hour = testing::timeRecord + testing::documented::hourField;
  World w(everythingMapped());
  for (int position : {4, 5, 7}) sliderMoved(w.session, id::trackBar1, SliderMove::thumbTrack, position);
  sliderMoved(w.session, id::trackBar1, SliderMove::thumbPosition, 7);
  sliderMoved(w.session, id::trackBar1, SliderMove::endTrack, 7);
  EXPECT_EQ(w.writesAt(hour), 3u);
  // A slider that is not one of the two writes nothing.
  sliderMoved(w.session, id::money_box, SliderMove::thumbTrack, 8);
  EXPECT_EQ(w.writesAt(hour), 3u);
}

TEST(WindowEventsTest, TheItemsHandlerRunsWhileTheOldMarkStillShows) {
  for (const auto& item : testing::documented::items()) {
    SCOPED_TRACE(std::to_string(static_cast<int>(item.list)) + "/" + std::to_string(item.index));
    for (bool from : {false, true}) {
      World w(everythingMapped());
      w.window.mirrorMark(item.list, item.index, from);
      std::vector<bool> markAtEachWrite;
      w.game.failCall = [&](std::size_t) {
        markAtEachWrite.push_back(w.window.checked(item.list, item.index));
        return false;
      };
      markClicked(w.session, item.list, item.index);
      w.game.failCall = nullptr;
      ASSERT_FALSE(markAtEachWrite.empty());
      for (bool shown : markAtEachWrite) EXPECT_EQ(shown, from);
      EXPECT_EQ(w.window.checked(item.list, item.index), !from);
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
