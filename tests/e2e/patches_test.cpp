// The two lists, the Editor and the Time tab, seen from the game's side.
#include <cstdio>

#include "support/documented_game.h"
#include "trainer_fixture.h"

namespace marrowkit::e2e {
namespace {

namespace id = control_id;
namespace documented = marrowkit::testing::documented;

std::string idText(int controlId) { return std::to_string(controlId); }

void selectTab(int index) { inspectOk({"tab", trainerTitle, std::to_string(index)}); }
void click(int controlId) { inspectOk({"click", trainerTitle, idText(controlId)}); }
void clickItem(int list, int index) { inspectOk({"listclick", trainerTitle, idText(list), std::to_string(index)}); }
void typeInto(int box, const std::string& text) { inspectOk({"settext", trainerTitle, idText(box), text}); }

class Patches : public TrainerTest {
 protected:
  // Where a documented write lands in the stand-in: a code site, or a field
  // of a record found through the game's pointers.
  GameAddress resolve(const documented::PatchStep& step) {
    switch (step.base) {
      case documented::Base::fixed: return step.address;
      case documented::Base::entity: return gameU32(playerBlock() + documented::entityLink) + step.address;
      case documented::Base::timeRecord: return timeRecord() + step.address;
    }
    return step.address;
  }

  ::testing::AssertionResult markBecomes(int list, int index, int mark) {
    int last = -1;
    if (eventually([&] { return (last = windowTree(trainerTitle).marks(list).at(static_cast<std::size_t>(index))) == mark; }))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "item " << index << " of list " << list << " has mark " << last;
  }
};

TEST_F(Patches, CrashFixesAreInPlaceAfterStart) {
  startGameAndTrainer();
  for (const GameAddress site : {mofo1, mofo2, mofo3, mofo4, mofo5, mofo6, mofo7, mofo8, mofo9, mofo10})
    EXPECT_EQ(gameByte(site), 0xEB) << "crash-fix site 0x" << std::hex << site;
}

TEST_F(Patches, EveryListItemAppliesAndRemovesItsPatchInTheGame) {
  startGameAndTrainer();
  for (const documented::Item& item : documented::items()) {
    const documented::Patch& patch = documented::patches().at(static_cast<std::size_t>(item.patchId));
    const bool trainerList = item.list == CheckedList::trainer;
    const int list = trainerList ? id::checkedListBox1 : id::checkedListBox2;
    SCOPED_TRACE(::testing::Message() << "item " << item.index << " of list " << list << ": " << patch.prefix);
    selectTab(trainerList ? 0 : 2);
    clickItem(list, item.index);
    EXPECT_TRUE(statusBecomes(patch.prefix + patch.appliedSuffix));
    for (const documented::PatchStep& step : patch.writes) EXPECT_TRUE(gameBytesBecome(resolve(step), hexOf(step.applied)));
    EXPECT_TRUE(markBecomes(list, item.index, 1));

    clickItem(list, item.index);
    EXPECT_TRUE(statusBecomes(patch.prefix + patch.removedSuffix));
    for (const documented::PatchStep& step : patch.writes)
      EXPECT_TRUE(gameBytesBecome(resolve(step), hexOf(step.removed.empty() ? step.applied : step.removed)));
    EXPECT_TRUE(markBecomes(list, item.index, 0));
  }
}

TEST_F(Patches, AntiHeatAlsoClearsTheHeat) {
  startGameAndTrainer();
  const GameAddress heat = heatRecord();
  ASSERT_NE(gameFloat(heat + heat_record::level), 0.0f) << "the stand-in starts with some heat";
  clickItem(id::checkedListBox1, 5);
  ASSERT_TRUE(statusBecomes("Heat disabled!"));
  EXPECT_EQ(gameFloat(heat + heat_record::level), 0.0f);
  EXPECT_EQ(gameByte(heat + heat_record::active), 0);
  EXPECT_EQ(controlText(id::heat_box), "0.0");
}

// In fr-FR a "." is neither the decimal nor the group separator: the zero
// goes into the heat box as the user writes it, and so into the game.
TEST_F(Patches, AntiHeatClearsTheHeatInALocaleWithADecimalComma) {
  startGame();
  const GameAddress heat = heatRecord();
  writeGame(heat + heat_record::level, leFloat(12.5f));
  {
    ScopedEnvironment lang("LANG", "fr_FR.UTF-8");
    ScopedEnvironment all("LC_ALL", "fr_FR.UTF-8");
    startTrainer();
  }
  ASSERT_EQ(controlText(id::heat_box), "12,50") << "the read-back writes the user's decimal comma";
  clickItem(id::checkedListBox1, 5);
  ASSERT_TRUE(statusBecomes("Heat disabled!"));
  EXPECT_EQ(controlText(id::heat_box), "0,0");
  EXPECT_EQ(gameFloat(heat + heat_record::level), 0.0f);
  EXPECT_EQ(gameByte(heat + heat_record::active), 0);
}

TEST_F(Patches, EditorButtonsWriteTheBoxesIntoThePlayerBlock) {
  const struct {
    int line;
    int box, button;
    const char* typed;
    const char* shownAfter;
    GameAddress offset;
    std::int32_t written;
    const char* status;
  } cases[] = {
      {__LINE__, id::money_box, id::button1, "5000", "5000", player_block::money, 5000, "Money edited!"},
      {__LINE__, id::chaos_box, id::button2, "777", "777", player_block::chaos, 777, "Chaos edited!"},
      {__LINE__, id::weapon_box, id::button3, "12", "12", player_block::weaponParts, 12, "Weapon parts edited!"},
      {__LINE__, id::vehicle_box, id::button4, "8", "8", player_block::vehicleParts, 8, "Vehicle parts edited!"},
      {__LINE__, id::armor_box, id::button5, "9", "4", player_block::armorParts, 4, "Armor parts edited!"},
      {__LINE__, id::money_box, id::button1, "", "0", player_block::money, 0, "Money edited!"},
  };
  startGameAndTrainer();
  selectTab(1);
  const GameAddress block = playerBlock();
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "row at line " << c.line << ": \"" << c.typed << "\"");
    click(id::button8);  // some other message first, so that each row shows its own
    ASSERT_EQ(status(), "Time of Day changed to: 6 hours!");
    typeInto(c.box, c.typed);
    click(c.button);
    EXPECT_EQ(status(), c.status);
    EXPECT_EQ(gameI32(block + c.offset), c.written);
    EXPECT_EQ(controlText(c.box), c.shownAfter);
  }
}

TEST_F(Patches, PositiveHeatLevelWritesItsFlagAndTakesAntiHeatOff) {
  startGameAndTrainer();
  clickItem(id::checkedListBox1, 5);
  ASSERT_TRUE(gameBytesBecome(heatAddress, "EB"));
  ASSERT_TRUE(markBecomes(id::checkedListBox1, 5, 1));

  selectTab(1);
  const GameAddress heat = heatRecord();
  typeInto(id::heat_box, "2.5");
  click(id::button6);
  EXPECT_EQ(status(), "Heat edited!");
  EXPECT_EQ(gameFloat(heat + heat_record::level), 2.5f);
  EXPECT_EQ(gameByte(heat + heat_record::active), 1);
  EXPECT_EQ(hexOf(readGame(heatAddress, 1)), "75") << "Anti-Heat is removed from the game";
  EXPECT_EQ(hexOf(readGame(extraSplosionAddress, 1)), "75");
  EXPECT_EQ(windowTree(trainerTitle).marks(id::checkedListBox1).at(5), 0);
}

TEST_F(Patches, TimeControlsWriteTheHourAndMoveTheSlider) {
  const struct {
    int line;
    int control;
    int scrollTo;  // -1: a click on a button
    float hour;
    int slider;    // hour slider afterwards
    const char* status;
  } cases[] = {
      {__LINE__, id::button8, -1, 6.0f, 6, "Time of Day changed to: 6 hours!"},
      {__LINE__, id::button9, -1, 12.0f, 12, "Time of Day changed to: 12 hours!"},
      {__LINE__, id::button10, -1, 18.0f, 18, "Time of Day changed to: 18 hours!"},
      {__LINE__, id::button11, -1, 24.0f, 24, "Time of Day changed to: 24 hours!"},
      {__LINE__, id::trackBar1, 15, 15.0f, 15, "Time of Day changed to: 15 hours!"},
      {__LINE__, id::trackBar1, 0, 0.0f, 0, "Time of Day changed to: 0 hours!"},
      {__LINE__, id::trackBar2, 500, 500.0f, 0, "Experimental lighting at: 500"},
  };
  startGameAndTrainer();
  selectTab(2);
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "row at line " << c.line << ": " << c.status);
    if (c.scrollTo < 0)
      click(c.control);
    else
      inspectOk({"scroll", trainerTitle, idText(c.control), std::to_string(c.scrollTo)});
    EXPECT_EQ(status(), c.status);
    EXPECT_EQ(gameFloat(timeRecord() + time_record::hour), c.hour);
    EXPECT_EQ(windowTree(trainerTitle).at(id::trackBar1).pos, c.slider);
  }
}

TEST_F(Patches, RefusedWriteShowsCouldntWriteAndStillMovesTheSlider) {
  startGameAndTrainer();
  writeGame(timeAddress, le32(0x10));  // a page that no process maps
  selectTab(2);
  click(id::button8);
  EXPECT_EQ(status(), "COULDN'T WRITE TO MEMORY!");
  EXPECT_EQ(windowTree(trainerTitle).at(id::trackBar1).pos, 6);
}

TEST_F(Patches, PatchedGameShowsEveryItemMarkedAtStart) {
  startGameAndTrainer({"--patched"});
  const WindowTree tree = windowTree(trainerTitle);
  EXPECT_EQ(tree.marks(id::checkedListBox1), std::vector<int>(7, 1));
  EXPECT_EQ(tree.marks(id::checkedListBox2), std::vector<int>(2, 1));
}

TEST_F(Patches, ReactivationReadsBackWhatChangedInTheGameMeanwhile) {
  startGameAndTrainer();
  bringToFront(trainerTitle);
  bringToFront(gameTitle);

  // Another program changes the game while the trainer is in the background.
  writeGame(healthAddress, bytesOf("E9 42 01 00 00 90"));
  writeGame(juggernautAddress, bytesOf("E9 E4 01 00 00 90"));
  writeGame(timeRecord() + time_record::speed, leFloat(200.0f));
  writeGame(timeRecord() + time_record::hour, leFloat(17.9f));
  writeGame(playerBlock() + player_block::money, le32(4242));

  bringToFront(trainerTitle);
  EXPECT_TRUE(statusBecomes("Updated values."));
  const WindowTree tree = windowTree(trainerTitle);
  EXPECT_EQ(tree.marks(id::checkedListBox1), (std::vector<int>{1, 0, 0, 0, 0, 0, 1}));
  EXPECT_EQ(tree.marks(id::checkedListBox2), (std::vector<int>{0, 1}));
  EXPECT_EQ(tree.at(id::trackBar1).pos, 17);
  EXPECT_EQ(tree.text(id::money_box), "4242");
  EXPECT_EQ(hexOf(readGame(breathAddress, 4)), "F3 0F 5C C8") << "reading back writes nothing";
}

}  // namespace
}  // namespace marrowkit::e2e
