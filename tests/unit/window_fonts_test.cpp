#include "app/window_fonts.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/fake_fonts.h"

namespace marrowkit {
namespace {

using testing::CountingFonts;

class RecordingControls final : public WindowFonts::Controls {
 public:
  explicit RecordingControls(CountingFonts& fonts) : fonts_(fonts) {}
  void useFonts(WindowFonts::Font dialog, WindowFonts::Font status) override {
    this->dialog = dialog;
    this->status = status;
    fonts_.log.push_back("use " + std::to_string(reinterpret_cast<std::uintptr_t>(dialog)) + " " +
                         std::to_string(reinterpret_cast<std::uintptr_t>(status)));
  }
  WindowFonts::Font dialog = nullptr;
  WindowFonts::Font status = nullptr;

 private:
  CountingFonts& fonts_;
};

TEST(WindowFonts, TwentyDpiChangesKeepExactlyTheTwoFontsInUse) {
  CountingFonts maker;
  RecordingControls controls(maker);
  {
    WindowFonts fonts(maker);
    fonts.applyDpi(96, controls);
    const int dpis[] = {144, 96, 120, 192, 168};
    for (int change = 0; change < 20; ++change) {
      const int dpi = dpis[change % 5];
      SCOPED_TRACE(::testing::Message() << "change " << change << " to " << dpi << " DPI");
      // Windows asks about the new DPI before it changes it.
      fonts.cellAt(dpis[(change + 1) % 5]);
      fonts.applyDpi(dpi, controls);
      ASSERT_EQ(maker.alive(), 2u);
      EXPECT_EQ(maker.dpiOf(controls.dialog), dpi);
      EXPECT_EQ(maker.dpiOf(controls.status), dpi);
      EXPECT_EQ(maker.faceOf(controls.dialog), L"Microsoft Sans Serif");
      EXPECT_EQ(maker.faceOf(controls.status), L"Verdana");
      EXPECT_EQ(fonts.cell().height, dpi / 8);
    }
  }
  EXPECT_EQ(maker.alive(), 0u) << "the window's last fonts outlived it";
}

// A control may draw with the old font until it is given the new one, so the
// old pair goes only after the hand-over.
TEST(WindowFonts, TheOldFontsAreReleasedOnlyAfterTheControlsHaveTheNewOnes) {
  CountingFonts maker;
  RecordingControls controls(maker);
  WindowFonts fonts(maker);
  fonts.applyDpi(96, controls);  // fonts 1 and 2
  maker.log.clear();
  fonts.applyDpi(144, controls);  // fonts 3 and 4
  EXPECT_EQ(maker.log, (std::vector<std::string>{"use 3 4", "release 1", "release 2"}));
}

TEST(WindowFonts, TheCellAtAnotherDpiComesFromAFontReleasedBeforeTheAnswer) {
  CountingFonts maker;
  RecordingControls controls(maker);
  WindowFonts fonts(maker);
  fonts.applyDpi(96, controls);
  const scaling::CharCell at192 = fonts.cellAt(192);
  EXPECT_EQ(at192.width, 12);
  EXPECT_EQ(at192.height, 24);
  EXPECT_EQ(maker.alive(), 2u);
  // The window's own fonts and cell are untouched by the question.
  EXPECT_EQ(fonts.dpi(), 96);
  EXPECT_EQ(fonts.cell().height, 12);
  EXPECT_EQ(maker.dpiOf(controls.dialog), 96);
}

}  // namespace
}  // namespace marrowkit
