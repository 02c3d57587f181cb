// Writing the game's hour: the presets, the sliders' values and the texts.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/addresses.h"
#include "support/fake_world.h"
#include "tools/time_of_day.h"

namespace marrowkit {
namespace {

using testing::couldntWrite;
using testing::timeRecord;

// Only the time record, holding 0x11 everywhere, behind its pointer cell.
struct World : testing::World {
  // Four bytes of 0x11 read as a float of about 1.1e-28, which equals no hour used here, so an
  // hour that was never written can't pass, not even in the row for 0.
  World() : testing::World({.timeRecordFill = 0x11}) {}
};

struct TimeCase {
  int line;
  float value;
  // Zero selects the hour text and any other value the lighting text; the number written to the
  // game is the same either way.
  int experimental;
  std::string status;
};

const std::vector<TimeCase> timeCases = {
    {__LINE__, 6.0f, 0, "Time of Day changed to: 6 hours!"},
    {__LINE__, 0.0f, 0, "Time of Day changed to: 0 hours!"},
    {__LINE__, 24.0f, 0, "Time of Day changed to: 24 hours!"},
    {__LINE__, 17.0f, 0, "Time of Day changed to: 17 hours!"},
    {__LINE__, 25.0f, 1, "Experimental lighting at: 25"},
    {__LINE__, 25000.0f, 1, "Experimental lighting at: 25000"},
    {__LINE__, 12500.0f, -3, "Experimental lighting at: 12500"},  // any non-zero
    {__LINE__, 6.5f, 0, "Time of Day changed to: 6.5 hours!"},
    {__LINE__, 0.1f, 0, "Time of Day changed to: 0.1 hours!"},  // shortest form, not 0.100000001
};

TEST(TimeOfDayTest, WritesTheHourAndReports) {
  for (const auto& c : timeCases) {
    SCOPED_TRACE("row at line " + std::to_string(c.line));
    // A new world for each row starts the write list and the handle counts afresh, which the exact
    // counts below rely on.
    World w;
    setTimeOfDay(w.session, c.value, c.experimental);
    EXPECT_EQ(w.hour(), c.value);
    ASSERT_EQ(w.game.writes.size(), 1u);
    EXPECT_EQ(w.game.writes[0].address, timeRecord + time_record::hour);
    EXPECT_EQ(w.window.status(), c.status);
    EXPECT_EQ(w.window.hourSlider, 18);  // only the presets move it
    EXPECT_EQ(w.game.handlesOpened, 1);
    EXPECT_EQ(w.game.handlesClosed, 1);
  }
}

TEST(TimeOfDayTest, HourTextUsesTheDecimalSeparator) {
  World w;
  // The third string is the decimal separator, as the comma in 6,5 shows.
  w.session.numberFormat = {"+", "-", ",", "."};
  setTimeOfDay(w.session, 6.5f, 0);
  EXPECT_EQ(w.window.status(), "Time of Day changed to: 6,5 hours!");
}

TEST(TimeOfDayTest, FailuresWriteNothingAndReport) {
  // Setting the hour first reads the record's pointer at timeAddress and then writes through it;
  // each pass makes one of these two steps fail.
  for (bool pointerUnreadable : {true, false}) {
    SCOPED_TRACE(pointerUnreadable ? "pointer unreadable" : "write refused");
    World w;
    if (pointerUnreadable) {
      w.game.failReadAt(timeAddress);
    } else {
      w.game.failWriteAt(timeRecord + time_record::hour);
    }
    setTimeOfDay(w.session, 12.0f, 0);
    EXPECT_EQ(w.window.status(), couldntWrite);
    EXPECT_NE(w.hour(), 12.0f);
    // Refused writes may be recorded too, so the list need not be empty, but no entry may have
    // succeeded.
    for (const auto& call : w.game.writes) EXPECT_FALSE(call.succeeded);
    EXPECT_EQ(w.game.handlesOpened, w.game.handlesClosed);
  }
}

struct PresetCase {
  int line;
  int hour;
  std::string status;
};

const std::vector<PresetCase> presetCases = {
    {__LINE__, 6, "Time of Day changed to: 6 hours!"},
    {__LINE__, 12, "Time of Day changed to: 12 hours!"},
    {__LINE__, 18, "Time of Day changed to: 18 hours!"},
    {__LINE__, 24, "Time of Day changed to: 24 hours!"},  // night is 24, not 0
};

TEST(TimeOfDayTest, PresetWritesTheHourAndMovesTheSlider) {
  for (const auto& c : presetCases) {
    SCOPED_TRACE("row at line " + std::to_string(c.line));
    World w;
    // No preset has the hour 3, so every row, 18 included, must really move the slider to pass.
    w.window.hourSlider = 3;
    setPresetTime(w.session, c.hour);
    EXPECT_EQ(w.hour(), static_cast<float>(c.hour));
    EXPECT_EQ(w.window.status(), c.status);
    EXPECT_EQ(w.window.hourSlider, c.hour);
  }
}

// The slider follows the preset whatever becomes of the write, so after a failure it stands at 24
// while the game keeps its old hour.
TEST(TimeOfDayTest, PresetMovesTheSliderEvenWhenTheWriteFails) {
  World w;
  w.window.hourSlider = 3;
  w.game.failWriteAt(timeRecord + time_record::hour);
  setPresetTime(w.session, 24);
  EXPECT_EQ(w.window.status(), couldntWrite);
  EXPECT_EQ(w.window.hourSlider, 24);
}

}  // namespace
}  // namespace marrowkit
