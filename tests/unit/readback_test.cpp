// Reading the game back into the window, and the lists' mark changes that
// apply and remove patches.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "app/window_events.h"
#include "game/addresses.h"
#include "patches/patch.h"
#include "patches/item_check.h"
#include "patches/readback.h"
#include "support/documented_game.h"
#include "support/fake_world.h"

namespace marrowkit {
namespace {

using testing::Bytes;
using testing::CodeSites;
using testing::heatRecord;
using testing::playerBlock;
using testing::timeRecord;

// A game with every patch removed, and player values, heat and hour set.
struct World : testing::World {
  World()
      : testing::World({.codeSites = CodeSites::removed,
                        .playerBlockFill = 0,
                        .entityFill = 1,
                        .timeRecordFill = 0,
                        .hour = 17.9f,
                        .timeSpeed = 1.0f,
                        .timeRunning = 1,
                        .heatRecordFill = 0,
                        .heatLevel = 12.5f}) {
    game.pokeValue<std::int32_t>(playerBlock + player_block::weaponParts, 7);
    game.pokeValue<std::int32_t>(playerBlock + player_block::armorParts, 3);
    game.pokeValue<std::int32_t>(playerBlock + player_block::vehicleParts, 123456789);
    game.pokeValue<std::int32_t>(playerBlock + player_block::money, -250);
    game.pokeValue<std::int32_t>(playerBlock + player_block::chaos, 0);
  }
};

// One probe per row: the game's bytes at an address, and the mark they give.
struct ProbeCase {
  int line;
  GameAddress address;
  Bytes bytes;
  CheckedList list;
  int index;
  bool marked;
};

Bytes floatBytes(float value) {
  Bytes out(sizeof value);
  std::memcpy(out.data(), &value, sizeof value);
  return out;
}

// Per item: its documented marked value marks it; the game's own instruction
// (the gate's removed bytes, as wide as the probe) and the marked value one
// bit off both leave it unmarked. Then values near the marked ones that only
// an exact comparison tells apart.
const std::vector<ProbeCase> probeCases = [] {
  using namespace testing::documented;
  std::vector<ProbeCase> cases;
  for (const Item& item : items()) {
    const GameAddress address = (item.base == Base::timeRecord ? timeRecord : 0) + item.probe;
    const Bytes& removed = patches()[static_cast<std::size_t>(item.patchId)].writes.front().removed;
    Bytes oneBitOff = item.marked;
    oneBitOff.front() ^= 0x01;
    cases.push_back({__LINE__, address, item.marked, item.list, item.index, true});
    cases.push_back({__LINE__, address, Bytes(removed.begin(), removed.begin() + item.marked.size()),
                     item.list, item.index, false});
    cases.push_back({__LINE__, address, oneBitOff, item.list, item.index, false});
  }
  const Item& frozen = *findItem(CheckedList::time, 0);
  const Item& fast = *findItem(CheckedList::time, 1);
  cases.push_back({__LINE__, timeRecord + frozen.probe, {0x02}, CheckedList::time, 0, false});  // only 0 is frozen
  cases.push_back({__LINE__, timeRecord + fast.probe, floatBytes(199.5f), CheckedList::time, 1, false});
  return cases;
}();

TEST(ReadBackTest, EachProbeSetsItsMark) {
  for (const auto& c : probeCases) {
    SCOPED_TRACE("row at line " + std::to_string(c.line) + ", item " +
                 std::to_string(static_cast<int>(c.list)) + "/" + std::to_string(c.index));
    World w;
    w.game.poke(c.address, c.bytes);
    w.window.mirrorMark(c.list, c.index, !c.marked);
    w.readBack();
    EXPECT_EQ(w.mark(c.list, c.index), c.marked);
  }
}

TEST(ReadBackTest, AGameWithNothingAppliedUnmarksEverything) {
  World w;
  for (int i = 0; i < trainerItemCount; ++i) w.window.mirrorMark(CheckedList::trainer, i, true);
  for (int i = 0; i < timeItemCount; ++i) w.window.mirrorMark(CheckedList::time, i, true);
  w.readBack();
  for (int i = 0; i < trainerItemCount; ++i) EXPECT_FALSE(w.mark(CheckedList::trainer, i)) << i;
  for (int i = 0; i < timeItemCount; ++i) EXPECT_FALSE(w.mark(CheckedList::time, i)) << i;
}

TEST(ReadBackTest, MarksFollowTheGameAfterPatching) {
  World w;
  for (int id = 1; id <= 9; ++id) patch(w.session, id, 1);
  w.readBack();
  for (int i = 0; i < trainerItemCount; ++i) EXPECT_TRUE(w.mark(CheckedList::trainer, i)) << i;
  for (int i = 0; i < timeItemCount; ++i) EXPECT_TRUE(w.mark(CheckedList::time, i)) << i;
  for (int id = 1; id <= 9; ++id) patch(w.session, id, 0);
  w.readBack();
  for (int i = 0; i < trainerItemCount; ++i) EXPECT_FALSE(w.mark(CheckedList::trainer, i)) << i;
  for (int i = 0; i < timeItemCount; ++i) EXPECT_FALSE(w.mark(CheckedList::time, i)) << i;
}

TEST(ReadBackTest, FillsTheBoxesAndWritesNothing) {
  World w;
  w.window.setStatus("Updated values.");
  w.readBack();
  EXPECT_EQ(w.window.text(TextBox::weapon), "7");
  EXPECT_EQ(w.window.text(TextBox::armor), "3");
  EXPECT_EQ(w.window.text(TextBox::vehicle), "123456789");  // longer than the user may type
  EXPECT_EQ(w.window.text(TextBox::money), "-250");
  EXPECT_EQ(w.window.text(TextBox::chaos), "0");
  EXPECT_EQ(w.window.text(TextBox::heat), "12.50");
  EXPECT_EQ(w.window.hourSlider, 17);
  // The filter accepted every text the read-back wrote.
  EXPECT_EQ(w.editor.lastAcceptedText[static_cast<int>(TextBox::money)], "-250");
  EXPECT_EQ(w.editor.lastAcceptedText[static_cast<int>(TextBox::heat)], "12.50");
  EXPECT_TRUE(w.game.writes.empty());
  EXPECT_EQ(w.window.status(), "Updated values.");
  EXPECT_EQ(w.game.handlesOpened, 1);  // only the caller's
}

TEST(ReadBackTest, UsesTheUsersNumberFormat) {
  World w;
  w.session.numberFormat = {"+", "\xE2\x88\x92", ",", "."};  // a multi-byte minus sign
  w.readBack();
  EXPECT_EQ(w.window.text(TextBox::heat), "12,50");
  EXPECT_EQ(w.window.text(TextBox::money), "\xE2\x88\x92" "250");
}

struct HourCase {
  int line;
  float hour;
  int slider;  // 18: the slider's place before the read-back
};

const std::vector<HourCase> hourCases = {
    {__LINE__, 24.5f, 24},
    {__LINE__, 25000.0f, 24},
    {__LINE__, 24.0f, 24},
    {__LINE__, 6.99f, 6},
    {__LINE__, 0.0f, 0},
    {__LINE__, 0.5f, 0},
    {__LINE__, -0.5f, 18},
    {__LINE__, -3.0f, 18},
    {__LINE__, std::numeric_limits<float>::quiet_NaN(), 18},
    {__LINE__, std::numeric_limits<float>::infinity(), 24},
};

TEST(ReadBackTest, HourSetsTheSlider) {
  for (const auto& c : hourCases) {
    SCOPED_TRACE("row at line " + std::to_string(c.line));
    World w;
    w.window.hourSlider = 18;
    w.game.pokeValue<float>(timeRecord + time_record::hour, c.hour);
    w.readBack();
    EXPECT_EQ(w.window.hourSlider, c.slider);
  }
}

// A failed read leaves its control as it was; the other reads still happen.
struct FailedReadCase {
  int line;
  GameAddress unreadable;
  CheckedList list;  // the item that must keep its mark (index -1: none)
  int index;
  std::optional<TextBox> box;  // the box that must keep its text
  bool sliderKept;
};

const std::vector<FailedReadCase> failedReadCases = {
    {__LINE__, healthAddress, CheckedList::trainer, 0, std::nullopt, false},
    {__LINE__, ammoAddress, CheckedList::trainer, 1, std::nullopt, false},
    {__LINE__, juggernautAddress, CheckedList::trainer, 6, std::nullopt, false},
    {__LINE__, playerBlock + player_block::money, CheckedList::trainer, -1, TextBox::money, false},
    {__LINE__, playerBlock + player_block::armorParts, CheckedList::trainer, -1, TextBox::armor, false},
    {__LINE__, heatPointerAddress, CheckedList::trainer, -1, TextBox::heat, false},
    {__LINE__, heatRecord + heat_record::level, CheckedList::trainer, -1, TextBox::heat, false},
    {__LINE__, timeAddress, CheckedList::time, 0, std::nullopt, true},
    {__LINE__, timeAddress, CheckedList::time, 1, std::nullopt, true},
    {__LINE__, timeRecord + time_record::running, CheckedList::time, 0, std::nullopt, false},
    {__LINE__, timeRecord + time_record::speed, CheckedList::time, 1, std::nullopt, false},
    {__LINE__, timeRecord + time_record::hour, CheckedList::trainer, -1, std::nullopt, true},
};

TEST(ReadBackTest, AFailedReadLeavesItsControl) {
  for (const auto& c : failedReadCases) {
    for (bool markBefore : {false, true}) {
      SCOPED_TRACE("row at line " + std::to_string(c.line) + (markBefore ? ", marked" : ", unmarked"));
      World w;
      for (int id = 1; id <= 9; ++id) patch(w.session, id, 1);
      w.game.writes.clear();
      if (c.index >= 0) w.window.mirrorMark(c.list, c.index, markBefore);
      if (c.box) w.window.setText(*c.box, "42");
      w.window.hourSlider = 3;
      w.game.failReadAt(c.unreadable);
      w.readBack();

      if (c.index >= 0) EXPECT_EQ(w.mark(c.list, c.index), markBefore);
      if (c.box) EXPECT_EQ(w.window.text(*c.box), "42");
      EXPECT_EQ(w.window.hourSlider, c.sliderKept ? 3 : 17);
      // Everything else was read.
      if (c.unreadable != juggernautAddress) EXPECT_TRUE(w.mark(CheckedList::trainer, 6));
      EXPECT_EQ(w.window.text(TextBox::chaos), "0");
      EXPECT_TRUE(w.game.writes.empty());
    }
  }
}

TEST(ReadBackTest, MirroredMarksNeverCallPatch) {
  World w;
  for (const auto& item : testing::documented::items()) patch(w.session, item.patchId, 1);
  w.game.writes.clear();
  w.readBack();
  EXPECT_TRUE(w.game.writes.empty());
}

TEST(ReadBackTest, ItemsWithoutAPatchCallNothing) {
  World w;
  // The documented counts, not the product's own.
  checkedListBox1_ItemCheck(w.session, testing::documented::itemCount(CheckedList::trainer), true);
  checkedListBox1_ItemCheck(w.session, -1, true);
  checkedListBox2_ItemCheck(w.session, testing::documented::itemCount(CheckedList::time), true);
  checkedListBox2_ItemCheck(w.session, -1, false);
  EXPECT_TRUE(w.game.writes.empty());
  EXPECT_EQ(w.game.handlesOpened, 0);
}

TEST(ReadBackTest, TheMarkChangesEvenWhenThePatchFails) {
  World w;
  w.game.failWriteAt(juggernautAddress);
  changeMark(w.session, CheckedList::trainer, 6, true);
  EXPECT_TRUE(w.mark(CheckedList::trainer, 6));
  EXPECT_EQ(w.window.status(), testing::documented::couldntWriteText);
  // The next read-back puts it right.
  w.readBack();
  EXPECT_FALSE(w.mark(CheckedList::trainer, 6));
}

}  // namespace
}  // namespace marrowkit
