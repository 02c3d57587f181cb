// The window's scale under Wine, with the dialog font replaced by one whose
// tmAveCharWidth and letter average differ as Windows' own font's do: the
// client area, the checked lists' item height, and a change of DPI.
#include <cmath>

#include "trainer_fixture.h"

namespace marrowkit::e2e {
namespace {

namespace id = control_id;

// The layout was drawn for a character cell of 6 x 13 pixels.
constexpr int designWidth = 6;
constexpr int designHeight = 13;
constexpr int dialogFontCentiPoints = 825;  // Microsoft Sans Serif 8.25 pt

struct FontMeasure {
  int height = 0;
  int aveCharWidth = 0;
  bool variablePitch = false;
  int letters = 0;  // width of a-z A-Z
};

FontMeasure measureDialogFont(int dpi) {
  const Answer answer = inspectOk({"fontmetrics", "Microsoft Sans Serif", std::to_string(dialogFontCentiPoints),
                                   std::to_string(dpi)});
  const Record* font = answer.first("font");
  if (!font) throw HarnessError("no font record: " + answer.raw);
  return {font->number("height"), font->number("avecharwidth"), (*font)["variablepitch"] == "1",
          font->number("letters")};
}

// Windows Forms' cell width: a proportional font's 52 letters over 52,
// rounded half to even; a fixed-pitch font's tmAveCharWidth.
int cellWidth(const FontMeasure& font) {
  if (!font.variablePitch) return font.aveCharWidth;
  const double average = font.letters / 52.0;
  const double down = std::floor(average);
  if (average - down != 0.5) return static_cast<int>(std::lround(average));
  return static_cast<int>(static_cast<long long>(down) % 2 == 0 ? down : down + 1);
}

int scaledBy(int design, int cell, int designCell) {
  return static_cast<int>(std::lround(static_cast<double>(design) * cell / designCell));
}

using FontScaling = TrainerTest;

TEST_F(FontScaling, ClientAreaFollowsTheLettersNotTheAverageCharacterWidth) {
  const FontMeasure font = measureDialogFont(96);
  // The case that matters on Windows: the two measures differ.
  ASSERT_TRUE(font.variablePitch);
  ASSERT_EQ(font.aveCharWidth, 5);
  ASSERT_EQ(cellWidth(font), 6) << "letters " << font.letters;
  ASSERT_EQ(font.height, 13);

  startGameAndTrainer();
  const WindowTree tree = windowTree(trainerTitle);
  EXPECT_EQ(tree.clientW, 225) << "188 would be the window measured by tmAveCharWidth";
  EXPECT_EQ(tree.clientH, 406);
}

TEST_F(FontScaling, CheckedListItemsAreTheFontsHeightAndTwoPixelsHigh) {
  const FontMeasure font = measureDialogFont(96);
  startGameAndTrainer();
  const WindowTree tree = windowTree(trainerTitle);
  for (const int list : {id::checkedListBox1, id::checkedListBox2}) {
    SCOPED_TRACE(list);
    EXPECT_EQ(tree.at(list).itemHeight, font.height + 2);
  }
  // Both items of the time list show whole.
  EXPECT_GE(tree.at(id::checkedListBox2).clientH, 2 * (font.height + 2));
}

// A move to a monitor of 144 DPI: the window takes the rectangle that it is
// given, and its controls the places that the dialog font at 144 DPI gives.
TEST_F(FontScaling, ADpiChangeTakesTheSuggestedRectangleAndScalesTheLayoutByTheNewFont) {
  const FontMeasure font = measureDialogFont(144);
  const int cellX = cellWidth(font);
  const int cellY = font.height;
  ASSERT_GT(cellX, designWidth);
  ASSERT_GT(cellY, designHeight);

  startGameAndTrainer();
  const Answer answer = inspectOk({"dpichange", trainerTitle, "96", "144"});
  const Record& suggested = *answer.first("dpichanged");

  WindowTree tree;
  ASSERT_TRUE(eventually([&] {
    tree = windowTree(trainerTitle);
    return tree.w == suggested.number("w");
  })) << "window is " << tree.w << " wide";
  EXPECT_EQ(tree.x, suggested.number("x"));
  EXPECT_EQ(tree.y, suggested.number("y"));
  EXPECT_EQ(tree.h, suggested.number("h"));

  const struct {
    int line;
    int id;
    int x, y, w, h;  // at the design scale
  } cases[] = {
      {__LINE__, id::status, 3, 13, 217, 22},
      {__LINE__, id::tabControl1, 3, 43, 217, 229},
      {__LINE__, id::player_box, 3, 278, 217, 20},
      {__LINE__, id::help, 3, 301, 217, 71},
      {__LINE__, id::checkedListBox1, 6, 6, 197, 154},
      {__LINE__, id::button3, 104, 58, 90, 20},
      {__LINE__, id::trackBar2, 6, 144, 197, 20},
      {__LINE__, id::spawnButton1, 3, 30, 53, 23},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "row at line " << c.line << ", control " << c.id);
    const Control& control = tree.at(c.id);
    EXPECT_EQ((std::vector<int>{control.x, control.y, control.w, control.h}),
              (std::vector<int>{scaledBy(c.x, cellX, designWidth), scaledBy(c.y, cellY, designHeight),
                                scaledBy(c.w, cellX, designWidth), scaledBy(c.h, cellY, designHeight)}));
  }
  for (const int page : {id::tabPage1, id::tabPage2, id::tabPage3, id::tabPage4}) {
    SCOPED_TRACE(testing::Message() << "page " << page);
    EXPECT_EQ(tree.at(page).clientW, scaledBy(209, cellX, designWidth));
    EXPECT_EQ(tree.at(page).clientH, scaledBy(203, cellY, designHeight));
  }
  EXPECT_EQ(tree.at(id::checkedListBox2).itemHeight, font.height + 2);
}

}  // namespace
}  // namespace marrowkit::e2e
