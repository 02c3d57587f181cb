// Key descriptions into bindings: modifier prefixes, the function-key and
// keypad rules, named keys, and what unknown names leave alone.
#include <gtest/gtest.h>

#include <vector>

#include "hotkeys/keys.h"
#include "support/hotkey_state.h"

namespace marrowkit {
namespace {

// keyBinds is one global table, so bindings would carry over from test to test.
// OnlyTheNamedEventChanges does no reset of its own and relies on this member for a table without
// bindings.
struct KeysTest : ::testing::Test {
  testing::FreshHotkeyState fresh;
};

// The key code of an event that has no key. It has nothing to do with the text "none", which
// setKey treats like any other unknown name.
constexpr int none = -1;

// The expected values describe the event after the last call, so a row with two calls shows what
// the second one keeps, replaces or clears.
struct KeyCase {
  int line;
  std::vector<const char*> calls;  // setKey calls on one event, in order
  int keyCode;
  bool shift, alt, ctrl;
};

// The prefix ! sets shift, - sets alt and . sets ctrl; a repeated prefix sets its flag again and
// does not toggle it. Rows that start with "f7" show whether a bad name keeps the old key: 0x76
// means kept, while an empty rest, as in "" or "!", gives none. Function keys count up from 0x70
// for f1 and keypad digits from 0x60 for 0. The row of thirty-two nines is 10^32 - 1; 10^32 is a
// multiple of 2^32, so it wraps to -1 and is refused like "numpad-1".
const KeyCase keyCases[] = {
    // Modifier prefixes, in any order and repeated.
    {__LINE__, {"!-f2"}, 0x71, true, true, false},
    {__LINE__, {".!f2"}, 0x71, true, false, true},
    {__LINE__, {"!!.f2"}, 0x71, true, false, true},
    {__LINE__, {"-.-a"}, 0x41, false, true, true},
    {__LINE__, {"!"}, none, true, false, false},
    {__LINE__, {"-"}, none, false, true, false},
    {__LINE__, {"."}, none, false, false, true},
    {__LINE__, {"f7", "!"}, none, true, false, false},  // a bare prefix unbinds
    {__LINE__, {"f7", ""}, none, false, false, false},
    // Function keys: the second (and for f1x the third) character decides.
    {__LINE__, {"f1"}, 0x70, false, false, false},
    {__LINE__, {"f2"}, 0x71, false, false, false},
    {__LINE__, {"f9"}, 0x78, false, false, false},
    {__LINE__, {"f10"}, 0x79, false, false, false},
    {__LINE__, {"f11"}, 0x7A, false, false, false},
    {__LINE__, {"f12"}, 0x7B, false, false, false},
    {__LINE__, {"f25"}, 0x71, false, false, false},
    {__LINE__, {"f100"}, 0x79, false, false, false},
    {__LINE__, {"f7", "f13"}, 0x76, false, false, false},
    {__LINE__, {"f7", "f0"}, 0x76, false, false, false},
    {__LINE__, {"f7", "fx"}, 0x76, false, false, false},
    {__LINE__, {"f7", "f1x"}, 0x76, false, false, false},
    {__LINE__, {"F2"}, none, false, false, false},
    {__LINE__, {"!F2"}, none, true, false, false},
    // Single characters.
    {__LINE__, {"f"}, 0x46, false, false, false},
    {__LINE__, {"Q"}, 0x51, false, false, false},
    {__LINE__, {"q"}, 0x51, false, false, false},
    {__LINE__, {"a"}, 0x41, false, false, false},
    {__LINE__, {"z"}, 0x5A, false, false, false},
    {__LINE__, {"0"}, 0x30, false, false, false},
    {__LINE__, {"7"}, 0x37, false, false, false},
    {__LINE__, {"f7", "#"}, 0x76, false, false, false},
    {__LINE__, {"f7", "\xE9"}, 0x76, false, false, false},
    // The keypad, its number read as "%d" reads it.
    {__LINE__, {"numpad0"}, 0x60, false, false, false},
    {__LINE__, {"numpad5"}, 0x65, false, false, false},
    {__LINE__, {"numpad9"}, 0x69, false, false, false},
    {__LINE__, {"numpad05"}, 0x65, false, false, false},
    {__LINE__, {"numpad5x"}, 0x65, false, false, false},
    {__LINE__, {"numpad 5"}, 0x65, false, false, false},   // "%d" skips white space first
    {__LINE__, {"numpad\t7"}, 0x67, false, false, false},
    {__LINE__, {"numpad+5"}, 0x65, false, false, false},
    {__LINE__, {"numpad-0"}, 0x60, false, false, false},
    {__LINE__, {"f7", "numpad10"}, 0x76, false, false, false},
    {__LINE__, {"f7", "numpad-1"}, 0x76, false, false, false},
    {__LINE__, {"f7", "numpad"}, 0x76, false, false, false},
    {__LINE__, {"f7", "numpadx5"}, 0x76, false, false, false},
    {__LINE__, {"f7", "Numpad5"}, 0x76, false, false, false},
    {__LINE__, {"f7", "NUMPAD5"}, 0x76, false, false, false},
    // Numbers beyond 32 bits wrap modulo 2^32, as in the spawn texts: only
    // what is left of the number decides.
    {__LINE__, {"f7", "numpad4294967301"}, 0x65, false, false, false},  // 2^32 + 5
    {__LINE__, {"f7", "numpad4294967296"}, 0x60, false, false, false},  // 2^32
    {__LINE__, {"f7", "numpad-4294967291"}, 0x65, false, false, false},
    {__LINE__, {"f7", "numpad18446744073709551625"}, 0x69, false, false, false},  // 2^64 + 9
    {__LINE__, {"f7", "numpad4294967306"}, 0x76, false, false, false},  // 2^32 + 10
    {__LINE__, {"f7", "numpad2147483648"}, 0x76, false, false, false},
    {__LINE__, {"f7", "numpad-2147483649"}, 0x76, false, false, false},
    {__LINE__, {"f7", "numpad99999999999999999999999999999999"}, 0x76, false, false, false},
    {__LINE__, {"numpad000000000000000000000000000000003"}, 0x63, false, false, false},
    // Named keys, any case.
    {__LINE__, {"insert"}, 0x2D, false, false, false},
    {__LINE__, {"home"}, 0x24, false, false, false},
    {__LINE__, {"pageup"}, 0x21, false, false, false},
    {__LINE__, {"PageUp"}, 0x21, false, false, false},
    {__LINE__, {"PAGEUP"}, 0x21, false, false, false},
    {__LINE__, {"delete"}, 0x2E, false, false, false},
    {__LINE__, {"End"}, 0x23, false, false, false},
    {__LINE__, {"pagedown"}, 0x22, false, false, false},
    {__LINE__, {"capslock"}, 0x14, false, false, false},
    {__LINE__, {"NumLock"}, 0x90, false, false, false},
    {__LINE__, {"scrollock"}, 0x91, false, false, false},
    {__LINE__, {"f7", "scrolllock"}, 0x76, false, false, false},
    {__LINE__, {"f7", "pageupx"}, 0x76, false, false, false},
    {__LINE__, {"f7", "home "}, 0x76, false, false, false},
    // "none" is no key name; neither is anything else unknown.
    {__LINE__, {"none"}, none, false, false, false},
    {__LINE__, {"f2", "none"}, 0x71, false, false, false},
    {__LINE__, {"f2", "xyz"}, 0x71, false, false, false},
    // Later calls never clear a modifier.
    {__LINE__, {"!f2", "f3"}, 0x72, true, false, false},
    {__LINE__, {"-f2", ".xyz"}, 0x71, false, true, true},
};

// All rows bind the same event. Which event it is makes no difference to how a description is
// read; the next test covers the choice of event.
TEST_F(KeysTest, DescriptionsGiveTheirBindings) {
  for (const KeyCase& c : keyCases) {
    SCOPED_TRACE(c.line);
    // Needed for each row, since setKey never clears a modifier: without it the shift of "!-f2"
    // would still be set in the rows after it.
    testing::resetHotkeyState();
    // The calls run in order without a reset between them, so that {"!f2", "f3"} ends with the key
    // of f3 and the shift of the first call.
    for (const char* description : c.calls) setKey(antiheat, description);
    const key& r = keyBinds.keys[antiheat];
    EXPECT_EQ(r.keyCode, c.keyCode);
    EXPECT_EQ(r.shift, c.shift);
    EXPECT_EQ(r.alt, c.alt);
    EXPECT_EQ(r.ctrl, c.ctrl);
    // Binding a key must leave the event's ready time at its initial zero.
    EXPECT_EQ(r.readyAt, 0.0);
  }
}

// Binds two events and then walks the whole table, so that a write to a wrong index shows up
// wherever it lands.
TEST_F(KeysTest, OnlyTheNamedEventChanges) {
  // This description has all three kinds of content at once, two prefixes with a third before the
  // key name, so every flag of spawn9 is set.
  setKey(spawn9, "!-.numpad9");
  setKey(infinitehealth, "f2");
  for (int event = 0; event < keyEventCount; ++event) {
    SCOPED_TRACE(keyEventNames[event]);
    const key& r = keyBinds.keys[event];
    const bool touched = event == spawn9 || event == infinitehealth;
    // Compares two truth values: an event has no key exactly when it was not one of the two bound
    // here.
    EXPECT_EQ(r.keyCode == -1, !touched);
    // infinitehealth was bound without a prefix, so spawn9 alone may carry modifiers. A flag on
    // any other event would mean that the prefixes leaked.
    EXPECT_EQ(r.shift, event == spawn9);
    EXPECT_EQ(r.alt, event == spawn9);
    EXPECT_EQ(r.ctrl, event == spawn9);
  }
  // The loop only tells bound from unbound; these two lines make sure that the two keys were not
  // swapped.
  EXPECT_EQ(keyBinds.keys[spawn9].keyCode, 0x69);
  EXPECT_EQ(keyBinds.keys[infinitehealth].keyCode, 0x71);
}

}  // namespace
}  // namespace marrowkit
