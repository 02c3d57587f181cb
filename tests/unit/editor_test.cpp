// The value editor: writing the player's values and the heat, and the filter
// that keeps every box readable.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "game/addresses.h"
#include "patches/patch.h"
#include "patches/readback.h"
#include "support/fake_world.h"
#include "support/number_formats.h"
#include "patches/heat.h"
#include "tools/editor.h"

namespace marrowkit {
namespace {

using testing::CodeSites;
using testing::couldntWrite;
using testing::heatRecord;
using testing::playerBlock;

// The player block and heat record hold 0x11 everywhere, so that a field the
// editor does not write shows; every code site holds 0xEB (Anti-Heat applied).
struct World : testing::World {
  // A four-byte field the edit leaves alone reads 0x11111111, which matches none of the expected
  // values, zero included.
  World()
      : testing::World({.codeSites = CodeSites::filled,
                        .codeSiteFill = 0xEB,
                        .playerBlockFill = 0x11,
                        .heatRecordFill = 0x11}) {}
};

// One run of edit() on an integer box. The text goes in through the filter, the number must land
// in the player block, and the box must then show what was written.
struct EditCase {
  // Filled from __LINE__, so that SCOPED_TRACE can name the failing row.
  int line;
  TextBox box;
  std::string typed;
  // Relative to the player block; the test adds playerBlock to get the address of the write.
  GameAddress offset;
  std::int32_t written;
  // Differs from typed where edit() rewrites the box: an empty box becomes "0", and armor "9"
  // becomes "4".
  std::string boxAfter;
  std::string status;
};

// Empty text counts as zero. Armor is capped at 4 from above but has no lower limit: 9 and 5
// become 4, 4 stays, -3 goes through. The rows for the other boxes expect the typed number
// unchanged.
const std::vector<EditCase> editCases = {
    {__LINE__, TextBox::money, "", player_block::money, 0, "0", "Money edited!"},
    {__LINE__, TextBox::money, "99999999", player_block::money, 99999999, "99999999", "Money edited!"},
    {__LINE__, TextBox::money, "-5", player_block::money, -5, "-5", "Money edited!"},
    {__LINE__, TextBox::chaos, "1234", player_block::chaos, 1234, "1234", "Chaos edited!"},
    {__LINE__, TextBox::chaos, "", player_block::chaos, 0, "0", "Chaos edited!"},
    {__LINE__, TextBox::weapon, "12", player_block::weaponParts, 12, "12", "Weapon parts edited!"},
    {__LINE__, TextBox::vehicle, "3", player_block::vehicleParts, 3, "3", "Vehicle parts edited!"},
    {__LINE__, TextBox::armor, "9", player_block::armorParts, 4, "4", "Armor parts edited!"},
    {__LINE__, TextBox::armor, "5", player_block::armorParts, 4, "4", "Armor parts edited!"},
    {__LINE__, TextBox::armor, "4", player_block::armorParts, 4, "4", "Armor parts edited!"},
    {__LINE__, TextBox::armor, "-3", player_block::armorParts, -3, "-3", "Armor parts edited!"},
    {__LINE__, TextBox::armor, "", player_block::armorParts, 0, "0", "Armor parts edited!"},
};

// A fresh World per row keeps the write log and the box texts of one row out of the next.
TEST(EditorTest, EditWritesTheBoxIntoItsField) {
  for (const auto& c : editCases) {
    SCOPED_TRACE("row at line " + std::to_string(c.line));
    World w;
    w.window.setText(c.box, c.typed);
    edit(w.session, c.box);
    EXPECT_EQ(w.playerValue(c.offset), c.written);
    // ASSERT rather than EXPECT, because the next check indexes writes[0] and must not run on an
    // empty log.
    ASSERT_EQ(w.game.writes.size(), 1u);  // one field, nothing else
    EXPECT_EQ(w.game.writes[0].address, playerBlock + c.offset);
    EXPECT_EQ(w.window.text(c.box), c.boxAfter);
    EXPECT_EQ(w.window.status(), c.status);
    w.expectHandlesClosed();
  }
}

// Text that is not a number stops the edit before any write, and the box keeps it as typed instead
// of being reset to zero or clamped.
TEST(EditorTest, UnreadableTextWritesNothing) {
  for (TextBox box : {TextBox::money, TextBox::armor, TextBox::vehicle}) {
    World w;
    // With the filter attached, "12x" would be undone to the empty text, and an empty money box is
    // a valid edit that writes 0, so the error path would not be reached.
    w.window.onTextChanged = nullptr;  // let the text in past the filter
    w.window.setText(box, "12x");
    edit(w.session, box);
    EXPECT_EQ(w.window.status(), "Invalid value!");
    EXPECT_EQ(w.window.text(box), "12x");
    EXPECT_TRUE(w.game.writes.empty());
    w.expectHandlesClosed();
  }
}

// The clamp shows in the box even when the write fails: "9" turns into "4" while the status
// reports the failure.
TEST(EditorTest, FailedWriteReportsAndKeepsTheClampedText) {
  World w;
  w.game.failWriteAt(playerBlock + player_block::armorParts);
  w.window.setText(TextBox::armor, "9");
  edit(w.session, TextBox::armor);
  EXPECT_EQ(w.window.status(), couldntWrite);
  EXPECT_EQ(w.window.text(TextBox::armor), "4");
  w.expectHandlesClosed();
}

// The box is empty because a new World puts no text in it. The record starts as 0x11 bytes, so
// both zeros prove that the level and the active flag were really written.
TEST(EditorTest, EmptyHeatBoxWritesZero) {
  World w;
  editFloat(w.session, TextBox::heat);
  EXPECT_EQ(w.window.text(TextBox::heat), "0.0");
  EXPECT_EQ(w.heatActive(), 0);
  EXPECT_EQ(w.heatLevel(), 0.0f);
  EXPECT_EQ(w.window.status(), "Heat edited!");
  w.expectHandlesClosed();
}

// One run of editFloat(): the typed level, whether the Anti-Heat item is marked beforehand, and
// what the heat record and the Anti-Heat code must hold afterwards.
struct HeatCase {
  int line;
  std::string typed;
  // Sets the window's mark only. The code sites hold 0xEB in each row, so the unmarked "2.5" row
  // shows that the mark, not the game's bytes, decides whether Anti-Heat is taken out.
  bool antiHeatMarked;
  float level;
  std::uint8_t active;
  bool antiHeatRemoved;
};

// A level above zero sets active to 1 and takes out a marked Anti-Heat; 0 and -1 set active to 0
// and leave Anti-Heat in. The level is not clamped, so -1 is stored as -1.0, and an exponent is
// read too: "1e3" gives 1000.
const std::vector<HeatCase> heatCases = {
    {__LINE__, "2.5", true, 2.5f, 1, true},
    {__LINE__, "2.5", false, 2.5f, 1, false},
    {__LINE__, "0", true, 0.0f, 0, false},
    {__LINE__, "-1", true, -1.0f, 0, false},
    {__LINE__, "0.01", true, 0.01f, 1, true},
    {__LINE__, "1e3", false, 1000.0f, 1, false},
};

TEST(EditorTest, HeatLevelAndAntiHeat) {
  for (const auto& c : heatCases) {
    SCOPED_TRACE("row at line " + std::to_string(c.line));
    World w;
    // Item 5 of the trainer list is Anti-Heat. Setting its mark here must not itself write to the
    // game, or the marked "0" row, which expects no write at heatAddress, would fail.
    w.window.mirrorMark(CheckedList::trainer, 5, c.antiHeatMarked);
    w.window.setText(TextBox::heat, c.typed);
    editFloat(w.session, TextBox::heat);

    // Compared exactly, so "0.01" has to parse to the same float as the literal 0.01f.
    EXPECT_EQ(w.heatLevel(), c.level);
    EXPECT_EQ(w.heatActive(), c.active);
    EXPECT_EQ(w.window.status(), "Heat edited!");
    EXPECT_EQ(w.wroteAt(heatAddress), c.antiHeatRemoved);
    if (c.antiHeatRemoved) {
      EXPECT_EQ(w.game.peek(heatAddress, 1), std::vector<std::uint8_t>{0x75});
      // The removal reports before the edit does, so its message is the first in the history and
      // "Heat edited!" is the one left standing.
      EXPECT_EQ(w.window.statusHistory.front(), "Heat enabled!");
    }
    // The mark goes only together with the code: a marked row with level 0 or -1 keeps it.
    EXPECT_EQ(w.window.checked(CheckedList::trainer, 5), c.antiHeatMarked && !c.antiHeatRemoved);
    w.expectHandlesClosed();
  }
}

TEST(EditorTest, HeatWithAGermanDecimalComma) {
  World w;
  // Comma is the decimal separator and dot the group separator here, so "2,5" has to be read as
  // 2.5 and not as 25.
  w.session.numberFormat = {"+", "-", ",", "."};
  w.window.setText(TextBox::heat, "2,5");
  editFloat(w.session, TextBox::heat);
  EXPECT_EQ(w.heatLevel(), 2.5f);
}

// The box is filled, typed into and read back in the user's own format.
TEST(EditorTest, HeatInLocalesWithoutADotSeparator) {
  for (const auto& locale : testing::noDotLocales) {
    SCOPED_TRACE(locale.name);
    World w;
    // Set before any text goes in, because the filter judges each change by the session's format.
    w.session.numberFormat = locale.format;
    w.window.mirrorMark(CheckedList::trainer, 5, true);
    // The literal is split because a hex escape takes in every hex digit that follows, so the
    // zeros would join \xA0. That byte is a no-break space grouping the thousands, which makes the
    // value 1002.5.
    w.window.setText(TextBox::heat, "1\xA0" "002,5");
    EXPECT_EQ(w.window.text(TextBox::heat), "1\xA0" "002,5");
    w.window.setText(TextBox::heat, "1\xA0" "002.5");
    EXPECT_EQ(w.window.text(TextBox::heat), "1\xA0" "002,5") << "a dot is undone as typed";
    editFloat(w.session, TextBox::heat);
    EXPECT_EQ(w.heatLevel(), 1002.5f);
    EXPECT_EQ(w.heatActive(), 1);
    EXPECT_FALSE(w.window.checked(CheckedList::trainer, 5));
    EXPECT_EQ(w.window.status(), "Heat edited!");
  }
}

// The empty box becomes a zero that the box's own filter keeps.
TEST(EditorTest, EmptyHeatBoxWritesZeroInEveryLocale) {
  for (const auto& [name, zero] : std::vector<std::pair<std::string, std::string>>{
           {"en-US", "0.0"}, {"de-DE", "0,0"}, {"fr-FR", "0,0"}, {"ru-RU", "0,0"},
           {"pl-PL", "0,0"}, {"sv-SE", "0,0"}, {"cs-CZ", "0,0"}}) {
    SCOPED_TRACE(name);
    World w;
    // Looks the format up by name. If a comma locale were not found, the default format would stay
    // and the box would show "0.0", failing the row.
    for (const auto& locale : testing::allLocales())
      if (locale.name == name) w.session.numberFormat = locale.format;
    // A level that is plainly not zero, so that the zero read later must come from the edit.
    w.game.pokeValue<float>(heatRecord + heat_record::level, 6.0f);
    editFloat(w.session, TextBox::heat);
    EXPECT_EQ(w.window.text(TextBox::heat), zero);
    // The zero that the edit puts in the box passes through the filter as well. Written with the
    // wrong separator it would be refused and would not become the accepted text.
    EXPECT_EQ(w.editor.lastAcceptedText[static_cast<int>(TextBox::heat)], zero);
    EXPECT_EQ(w.heatLevel(), 0.0f);
    EXPECT_EQ(w.heatActive(), 0);
    EXPECT_EQ(w.window.status(), "Heat edited!");
  }
}

// One way for a heat edit to fail once the text has been parsed, and whether the level still
// reaches the record.
struct HeatFailureCase {
  int line;
  bool pointerUnreadable;
  // Zero means that no write is made to fail.
  GameAddress failingWrite;
  bool levelWritten;
};

// Without the pointer the record cannot be found, so neither field is written. A failed write of
// active does not keep the level from landing, yet the edit still ends in the error status.
const std::vector<HeatFailureCase> heatFailureCases = {
    {__LINE__, true, 0, false},
    {__LINE__, false, heatRecord + heat_record::active, true},
    {__LINE__, false, heatRecord + heat_record::level, false},
};

TEST(EditorTest, HeatFailuresEndWithCouldntWrite) {
  for (const auto& c : heatFailureCases) {
    SCOPED_TRACE("row at line " + std::to_string(c.line));
    World w;
    w.window.mirrorMark(CheckedList::trainer, 5, true);
    if (c.pointerUnreadable) w.game.failReadAt(heatPointerAddress);
    if (c.failingWrite) w.game.failWriteAt(c.failingWrite);
    w.window.setText(TextBox::heat, "7.5");
    editFloat(w.session, TextBox::heat);

    EXPECT_EQ(w.window.status(), couldntWrite);
    // One comparison serves both outcomes: if the level was not written, the 0x11 fill is still
    // there, and that is not 7.5.
    EXPECT_EQ(w.heatLevel() == 7.5f, c.levelWritten);
    // Anti-Heat goes in any case: its removal comes before the heat writes.
    EXPECT_EQ(w.game.peek(heatAddress, 1), std::vector<std::uint8_t>{0x75});
    EXPECT_FALSE(w.window.checked(CheckedList::trainer, 5));
    if (c.pointerUnreadable) {
      EXPECT_FALSE(w.wroteAt(heatRecord + heat_record::active));
      EXPECT_FALSE(w.wroteAt(heatRecord + heat_record::level));
    }
    w.expectHandlesClosed();
  }
}

// Taking Anti-Heat out comes first. When its first write does not land the
// game keeps Anti-Heat, the item keeps its mark and the edit stops; when a
// later one fails the edit goes on but does not end in success.
TEST(EditorTest, AFailedRemovalOfAntiHeatIsReportedAndTheMarkFollowsTheGame) {
  const struct {
    int line;
    GameAddress failing;
    // Whether the write at heatAddress went in. The mark, the byte there and both heat writes
    // depend on it, while the error status is expected either way.
    bool removalGateLanded;
  } cases[] = {
      {__LINE__, heatAddress, false},
      {__LINE__, heatColonelAddress, true},
      {__LINE__, extraSplosionAddress, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("row at line " + std::to_string(c.line));
    World w;
    w.window.mirrorMark(CheckedList::trainer, 5, true);
    w.game.failWriteAt(c.failing);
    w.window.setText(TextBox::heat, "7.5");
    editFloat(w.session, TextBox::heat);

    EXPECT_EQ(w.window.status(), couldntWrite);
    // Checks the whole history, since a success message shown briefly and then replaced would
    // escape a look at the final status.
    for (const std::string& shown : w.window.statusHistory) EXPECT_NE(shown, "Heat edited!");
    EXPECT_EQ(w.game.peek(heatAddress, 1),
              std::vector<std::uint8_t>{std::uint8_t(c.removalGateLanded ? 0x75 : 0xEB)});
    EXPECT_EQ(w.window.checked(CheckedList::trainer, 5), !c.removalGateLanded);
    EXPECT_EQ(w.wroteAt(heatRecord + heat_record::level), c.removalGateLanded);
    EXPECT_EQ(w.wroteAt(heatRecord + heat_record::active), c.removalGateLanded);
    // What the window shows is what a read-back of the game shows.
    const bool shown = w.window.checked(CheckedList::trainer, 5);
    // Sets the marks afresh from the game's bytes. With only a later write failed, the item must
    // still read as off, although one site keeps its 0xEB.
    w.readBack();
    EXPECT_EQ(w.window.checked(CheckedList::trainer, 5), shown);
    w.expectHandlesClosed();
  }
}

// Parsing comes before the removal of Anti-Heat, so bad text leaves the code and the mark alone
// even though the item is marked.
TEST(EditorTest, UnreadableHeatTextWritesNothing) {
  World w;
  w.window.mirrorMark(CheckedList::trainer, 5, true);
  w.window.onTextChanged = nullptr;
  w.window.setText(TextBox::heat, "5..");
  editFloat(w.session, TextBox::heat);
  EXPECT_EQ(w.window.status(), "Invalid value!");
  EXPECT_TRUE(w.game.writes.empty());
  EXPECT_TRUE(w.window.checked(CheckedList::trainer, 5));
  w.expectHandlesClosed();
}

// Typing into a box: the filter keeps or undoes each change.
struct TypingCase {
  int line;
  TextBox box;
  std::string before;  // accepted text already in the box
  std::string typed;   // the whole new text
  // Equals typed when the change is kept and before when it is undone.
  std::string after;
};

// Integer boxes refuse letters, a lone minus, decimals, group separators and numbers beyond 32
// bits, such as 99999999999. Money and heat may be emptied, but vehicle gets its "7" back. Heat
// refuses "2.5e" for its missing exponent and takes "2.5e1".
const std::vector<TypingCase> typingCases = {
    {__LINE__, TextBox::money, "12", "12a", "12"},
    {__LINE__, TextBox::money, "", "-", ""},
    {__LINE__, TextBox::money, "12", "-12", "-12"},
    {__LINE__, TextBox::money, "1", "", ""},
    {__LINE__, TextBox::chaos, "5", "5.0", "5"},
    {__LINE__, TextBox::weapon, "5", "5,000", "5"},
    {__LINE__, TextBox::armor, "3", "x", "3"},
    {__LINE__, TextBox::vehicle, "7", "", "7"},
    {__LINE__, TextBox::vehicle, "7", "7b", "7"},
    {__LINE__, TextBox::vehicle, "7", "71", "71"},
    {__LINE__, TextBox::heat, "2.5", "2.5.", "2.5"},
    {__LINE__, TextBox::heat, "2.5", "2.5e", "2.5"},
    {__LINE__, TextBox::heat, "2.5", "2.5e1", "2.5e1"},
    {__LINE__, TextBox::heat, "2.5", "", ""},
    {__LINE__, TextBox::heat, "", "q", ""},
    {__LINE__, TextBox::money, "1", "99999999999", "1"},
};

TEST(EditorTest, FilterKeepsBoxesReadable) {
  for (const auto& c : typingCases) {
    SCOPED_TRACE("row at line " + std::to_string(c.line));
    World w;
    // Goes through the filter too, which is how it becomes the accepted text that an undo returns
    // to.
    w.window.setText(c.box, c.before);
    w.window.setText(c.box, c.typed);
    EXPECT_EQ(w.window.text(c.box), c.after);
    EXPECT_EQ(w.editor.lastAcceptedText[static_cast<int>(c.box)], c.after);
    // Undoing replaces the text in the box, so the caret has to be put back at the end.
    if (c.after != c.typed) EXPECT_TRUE(w.window.caretAtEnd[static_cast<int>(c.box)]);
  }
}

// Vehicle normally refuses to be empty, but here there is no earlier text to restore, so undoing
// "z" leaves the box empty.
TEST(EditorTest, EmptyVehicleBoxWithNothingAcceptedStaysEmpty) {
  World w;
  w.window.setText(TextBox::vehicle, "z");
  EXPECT_EQ(w.window.text(TextBox::vehicle), "");
  EXPECT_TRUE(w.window.caretAtEnd[static_cast<int>(TextBox::vehicle)]);
  EXPECT_EQ(w.editor.lastAcceptedText[static_cast<int>(TextBox::vehicle)], "");
}

// Covers a refused change and a kept one: neither reports anything or even opens a handle to the
// game.
TEST(EditorTest, FilterNeverTouchesTheGameOrTheStatus) {
  World w;
  w.window.setStatus("kept");
  w.window.setText(TextBox::money, "abc");
  w.window.setText(TextBox::heat, "1.5");
  EXPECT_EQ(w.window.status(), "kept");
  EXPECT_EQ(w.game.handlesOpened, 0);
  EXPECT_TRUE(w.game.writes.empty());
}

// Spawn boxes take names, so letters that a number box would undo have to stay.
TEST(EditorTest, SpawnBoxesAreNotFiltered) {
  World w;
  w.window.setText(spawnBox(1), "car34");
  EXPECT_EQ(w.window.text(spawnBox(1)), "car34");
}

}  // namespace
}  // namespace marrowkit
