// The table of hotkey events against the documents: each event's value, its
// configuration name, the key the default text binds it to, what it drives
// and whether a held key repeats it slowly.
#include <gtest/gtest.h>

#include <string>

#include "hotkeys/events.h"

namespace marrowkit {
namespace {

// What an event acts on; it selects which HotkeyAction kind the test expects.
enum class Drives { item, hour, spawnBox };

// The expected form of one hotkey event, written out by hand so that a change to the real table
// shows up as a mismatch.
struct DocumentedEvent {
  int line;
  KEYS event;
  // The enumerator's number, stated separately because it also indexes hotkeyEvents and
  // keyEventNames; reordering KEYS would shift it.
  int value;
  const char* name;
  const char* defaultKey;
  Drives drives;
  // Compared for item rows only; the hour and spawn box rows carry first as a filler.
  CheckedList list;  // item
  int number;        // item: its index; hour: the hours; spawnBox: the box
  bool slowRepeat;   // fires again after 2030 or 2031 ticks, not 30 or 31
};

constexpr CheckedList first = CheckedList::trainer, second = CheckedList::time;

// Strongrope and multipleropes share f4, so a default key need not be unique. The slow rows are
// the seven trainer items; the two time items repeat at the normal rate. Night is hour 24, not 0.
const DocumentedEvent documentedEvents[] = {
    {__LINE__, infinitehealth, 0, "infinitehealth", "f2", Drives::item, first, 0, true},
    {__LINE__, infiniteammo, 1, "infiniteammo", "f3", Drives::item, first, 1, true},
    {__LINE__, strongrope, 2, "strongrope", "f4", Drives::item, first, 2, true},
    {__LINE__, multipleropes, 3, "multipleropes", "f4", Drives::item, first, 3, true},
    {__LINE__, invisiblecrosshair, 4, "invisiblecrosshair", "f5", Drives::item, first, 4, true},
    {__LINE__, antiheat, 5, "antiheat", "f6", Drives::item, first, 5, true},
    {__LINE__, resistexplosions, 6, "resistexplosions", "f7", Drives::item, first, 6, true},
    {__LINE__, freezedaytime, 7, "freezedaytime", "f8", Drives::item, second, 0, false},
    {__LINE__, superspeeddaytime, 8, "superspeeddaytime", "f9", Drives::item, second, 1, false},
    {__LINE__, daytimedawn, 9, "daytimedawn", "home", Drives::hour, first, 6, false},
    {__LINE__, daytimenoon, 10, "daytimenoon", "end", Drives::hour, first, 12, false},
    {__LINE__, daytimedusk, 11, "daytimedusk", "pageup", Drives::hour, first, 18, false},
    {__LINE__, daytimenight, 12, "daytimenight", "pagedown", Drives::hour, first, 24, false},
    {__LINE__, spawn1, 13, "spawn1", "numpad1", Drives::spawnBox, first, 1, false},
    {__LINE__, spawn2, 14, "spawn2", "numpad2", Drives::spawnBox, first, 2, false},
    {__LINE__, spawn3, 15, "spawn3", "numpad3", Drives::spawnBox, first, 3, false},
    {__LINE__, spawn4, 16, "spawn4", "numpad4", Drives::spawnBox, first, 4, false},
    {__LINE__, spawn5, 17, "spawn5", "numpad5", Drives::spawnBox, first, 5, false},
    {__LINE__, spawn6, 18, "spawn6", "numpad6", Drives::spawnBox, first, 6, false},
    {__LINE__, spawn7, 19, "spawn7", "numpad7", Drives::spawnBox, first, 7, false},
    {__LINE__, spawn8, 20, "spawn8", "numpad8", Drives::spawnBox, first, 8, false},
    {__LINE__, spawn9, 21, "spawn9", "numpad9", Drives::spawnBox, first, 9, false},
};

// Looks each event up by its documented value, so a row that is correct but in the wrong place
// fails as well.
TEST(HotkeyEventsTest, EveryRowIsTheDocumentedEventAtItsValue) {
  // Stops the test on a count mismatch: an event added without a row here would otherwise go
  // unchecked, and a removed one would be indexed past the end.
  ASSERT_EQ(keyEventCount, static_cast<int>(std::size(documentedEvents)));
  for (const DocumentedEvent& d : documentedEvents) {
    SCOPED_TRACE(d.line);
    EXPECT_EQ(static_cast<int>(d.event), d.value);
    const HotkeyEvent& row = hotkeyEvents[d.value];
    EXPECT_EQ(row.name, d.name);
    // The names are also kept in an array of their own, which has to agree with the table entry by
    // entry.
    EXPECT_EQ(keyEventNames[d.value], d.name);
    EXPECT_EQ(row.defaultKey, d.defaultKey);
    EXPECT_EQ(row.repeat == Repeat::slow, d.slowRepeat);
    switch (d.drives) {
      case Drives::item:
        EXPECT_EQ(row.action.kind, HotkeyAction::toggleItem);
        EXPECT_EQ(row.action.list, d.list);
        break;
      case Drives::hour:
        EXPECT_EQ(row.action.kind, HotkeyAction::presetHour);
        break;
      case Drives::spawnBox:
        EXPECT_EQ(row.action.kind, HotkeyAction::spawn);
        break;
    }
    // Checked for every kind, with a meaning that depends on it: 5 is the antiheat item for one
    // event and spawn box 5 for another.
    EXPECT_EQ(row.action.number, d.number);
  }
}

}  // namespace
}  // namespace marrowkit
