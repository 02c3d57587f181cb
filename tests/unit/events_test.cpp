// The table of hotkey events against the documents: each event's value, its
// configuration name, the key the default text binds it to, what it drives
// and whether a held key repeats it slowly.
#include <gtest/gtest.h>

#include <string>

#include "hotkeys/events.h"
#include "support/documented_events.h"

namespace marrowkit {
namespace {

namespace documented = testing::documented;
using documented::Drives;

TEST(HotkeyEventsTest, EveryRowIsTheDocumentedEventAtItsValue) {
  ASSERT_EQ(keyEventCount, documented::eventCount);
  for (const documented::Event& d : documented::events) {
    SCOPED_TRACE(d.name);
    const HotkeyEvent& row = hotkeyEvents[d.value];
    EXPECT_EQ(row.name, d.name);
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
    EXPECT_EQ(row.action.number, d.number);
  }
}

}  // namespace
}  // namespace marrowkit
