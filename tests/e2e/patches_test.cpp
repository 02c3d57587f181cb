// The two lists, the Editor and the Time tab, seen from the game's side.
#include <cstdio>

#include "trainer_fixture.h"

namespace marrowkit::e2e {
namespace {

namespace id = control_id;

std::string idText(int controlId) { return std::to_string(controlId); }

void selectTab(int index) { inspectOk({"tab", trainerTitle, std::to_string(index)}); }
void click(int controlId) { inspectOk({"click", trainerTitle, idText(controlId)}); }
void clickItem(int list, int index) { inspectOk({"listclick", trainerTitle, idText(list), std::to_string(index)}); }
void typeInto(int box, const std::string& text) { inspectOk({"settext", trainerTitle, idText(box), text}); }

class Patches : public TrainerTest {
 protected:
  // Where a patch writes: a code site, or a field of a record found through the game's pointers.
  enum class Base { code, playerEntity, timeRecord };
  struct Site {
    Base base;
    GameAddress offset;
    const char* applied;
    const char* removed;
  };

  GameAddress resolve(const Site& site) {
    switch (site.base) {
      case Base::code: return site.offset;
      case Base::playerEntity: return gameU32(playerBlock() + player_block::entity) + site.offset;
      case Base::timeRecord: return timeRecord() + site.offset;
    }
    return site.offset;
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
  const struct {
    int line;
    int tab, list, index;
    std::vector<Site> sites;
    const char* appliedStatus;
    const char* removedStatus;
  } cases[] = {
      {__LINE__, 0, id::checkedListBox1, 0,
       {{Base::code, healthAddress, "E9 42 01 00 00 90", "0F 86 41 01 00 00"},
        {Base::code, breathAddress, "90 90 90 90", "F3 0F 5C C8"}},
       "Health patched!", "Health unpatched!"},
      {__LINE__, 0, id::checkedListBox1, 1,
       {{Base::code, ammoAddress, "00", "FF"}, {Base::code, ammoAddress2, "EB", "74"},
        {Base::code, grenadeAddress, "00", "FF"}},
       "Ammo patched!", "Ammo unpatched!"},
      {__LINE__, 0, id::checkedListBox1, 2,
       {{Base::code, strongropeAddress, "EB 29", "75 05"}, {Base::code, enemyAddress, "EB", "76"}},
       "Rope patched!", "Rope unpatched!"},
      {__LINE__, 0, id::checkedListBox1, 3,
       {{Base::code, overrideAddress, "EB", "74"}, {Base::code, multiropeAddress, "EB", "7C"},
        {Base::code, shotAddress, "EB", "75"}},
       "Multiropes active!", "Multiropes deactivated!"},
      {__LINE__, 0, id::checkedListBox1, 4,
       {{Base::code, aimAddress, "B0 00 90", "8A 45 0C"},
        {Base::playerEntity, player_entity::crosshair1, "00", "01"},
        {Base::playerEntity, player_entity::crosshair2, "01", "01"}},
       "Crosshair disabled!", "Crosshair enabled!"},
      {__LINE__, 0, id::checkedListBox1, 5,
       {{Base::code, heatAddress, "EB", "75"}, {Base::code, heatColonelAddress, "EB", "74"},
        {Base::code, heatRegionAddress, "EB", "7E"}, {Base::code, heatSplosionAddress, "EB", "74"},
        {Base::code, extraSplosionAddress, "EB", "75"}},
       "Heat disabled!", "Heat enabled!"},
      {__LINE__, 0, id::checkedListBox1, 6,
       {{Base::code, juggernautAddress, "E9 E4 01 00 00 90", "0F 86 E3 01 00 00"}},
       "Juggernaut enabled!", "Juggernaut disabled!"},
      {__LINE__, 2, id::checkedListBox2, 0, {{Base::timeRecord, time_record::running, "00", "01"}},
       "Time frozen!", "Time unfrozen!"},
      {__LINE__, 2, id::checkedListBox2, 1, {{Base::timeRecord, time_record::speed, "00 00 48 43", "00 00 80 3F"}},
       "200x time of day enabled!", "200x time of day disabled!"},
  };
  startGameAndTrainer();
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "row at line " << c.line << ": " << c.appliedStatus);
    selectTab(c.tab);
    clickItem(c.list, c.index);
    EXPECT_TRUE(statusBecomes(c.appliedStatus));
    for (const Site& site : c.sites) EXPECT_TRUE(gameBytesBecome(resolve(site), site.applied));
    EXPECT_TRUE(markBecomes(c.list, c.index, 1));

    clickItem(c.list, c.index);
    EXPECT_TRUE(statusBecomes(c.removedStatus));
    for (const Site& site : c.sites) EXPECT_TRUE(gameBytesBecome(resolve(site), site.removed));
    EXPECT_TRUE(markBecomes(c.list, c.index, 0));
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
    SCOPED_TRACE(testing::Message() << "row at line " << c.line << ": \"" << c.typed << "\"");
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
    SCOPED_TRACE(testing::Message() << "row at line " << c.line << ": " << c.status);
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
