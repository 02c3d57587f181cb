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

// A move to a monitor of 144 DPI on a Windows that does not ask the window
// for its size first (before 10 1703): the window takes the rectangle that it
// is given, and its controls the places that the dialog font at 144 DPI gives.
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

struct ClientSize {
  int w = 0;
  int h = 0;
};

// The layout's client area in the dialog font at `dpi`, as this prefix draws it.
ClientSize layoutClientAt(int dpi) {
  const FontMeasure font = measureDialogFont(dpi);
  return {scaledBy(225, cellWidth(font), designWidth), scaledBy(406, font.height, designHeight)};
}

// Every control within its parent's client area, and the window's last line,
// the credit line, shown whole.
void expectEveryControlInsideItsParent(const WindowTree& tree) {
  for (const auto& [controlId, control] : tree.controls) {
    // The tab control's own scroll arrows (id 0), there and hidden while
    // the tabs fit, are not the window's.
    if (controlId == 0) continue;
    SCOPED_TRACE(testing::Message() << "control " << controlId << " (" << control.className << ", "
                                    << (control.visible ? "shown" : "hidden") << ") in " << control.parent);
    const int parentW = control.parent == 0 ? tree.clientW : tree.at(control.parent).clientW;
    const int parentH = control.parent == 0 ? tree.clientH : tree.at(control.parent).clientH;
    EXPECT_GE(control.x, 0);
    EXPECT_GE(control.y, 0);
    EXPECT_LE(control.x + control.w, parentW);
    EXPECT_LE(control.y + control.h, parentH);
  }
  const Control& credit = tree.at(id::label2);
  EXPECT_TRUE(credit.visible);
  EXPECT_LE(credit.y + credit.h, tree.clientH) << "the credit line is cut off";
}

// The prefix's system DPI, which Wine reads when a program starts; back to
// 96 when the test ends.
class SystemDpi {
 public:
  explicit SystemDpi(int dpi) { set(std::to_string(dpi)); }
  SystemDpi(const SystemDpi&) = delete;
  SystemDpi& operator=(const SystemDpi&) = delete;
  ~SystemDpi() { set("96"); }

 private:
  static void set(const std::string& dpi) {
    const RunResult result = WineWorld::get().wine(
        {"reg", "add", "HKCU\\Control Panel\\Desktop", "/v", "LogPixels", "/t", "REG_DWORD", "/d", dpi, "/f"},
        60s);
    if (result.exitCode != 0) throw HarnessError("cannot set LogPixels to " + dpi + ": " + result.out);
  }
};

struct DpiMove {
  int pendingW = 0, pendingH = 0;  // the size handed in, which the window was about to have
  int agreedW = 0, agreedH = 0;    // the size the window answered with
  bool answered = false;
  // Windows' own guess, the pending size scaled by the ratio of the DPIs,
  // would have been another size.
  bool differsFromRatio = false;
  int frameBeforeW = 0, frameBeforeH = 0;  // the frame at the DPI left, AdjustWindowRectExForDpi's
  int frameW = 0, frameH = 0;              // the frame at the new DPI
};

// WM_GETDPISCALEDSIZE with the window about to be `pendingW` x `pendingH`
// (frame included), then WM_DPICHANGED with the size agreed; waits until the
// window has taken that size. The pending size is never the present one:
// Windows hands in what a drag or a SetWindowPos is about to make of the
// window, and an answer from the present size would look right otherwise.
DpiMove moveToDpi(int from, int to, int pendingW, int pendingH) {
  const Answer answer = inspectOk({"dpimove", trainerTitle, std::to_string(from), std::to_string(to),
                                   std::to_string(pendingW), std::to_string(pendingH)});
  const Record* asked = answer.first("dpiscaledsize");
  const Record* frameBefore = answer.first("framebefore");
  const Record* frame = answer.first("frame");
  if (!asked || !frameBefore || !frame) throw HarnessError("no answer to the DPI change: " + answer.raw);
  const DpiMove move{asked->number("pendingw"),
                     asked->number("pendingh"),
                     asked->number("w"),
                     asked->number("h"),
                     asked->number("answered") == 1,
                     asked->number("w") != asked->number("ratiow") || asked->number("h") != asked->number("ratioh"),
                     frameBefore->number("w"),
                     frameBefore->number("h"),
                     frame->number("w"),
                     frame->number("h")};
  EXPECT_EQ(move.pendingW, pendingW);
  EXPECT_EQ(move.pendingH, pendingH);
  EXPECT_TRUE(asked->number("noww") != pendingW || asked->number("nowh") != pendingH)
      << "the pending size is the window's present size";
  WindowTree tree;
  if (!eventually([&] {
        tree = windowTree(trainerTitle);
        return tree.w == move.agreedW && tree.h == move.agreedH;
      }))
    ADD_FAILURE() << "the window is " << tree.w << " x " << tree.h << ", not the agreed " << move.agreedW << " x "
                  << move.agreedH;
  return move;
}

// An edge dragged across to the other monitor: the window is about to be
// 120 x 90 pixels larger than it is.
DpiMove moveGrowing(int from, int to) {
  const WindowTree tree = windowTree(trainerTitle);
  return moveToDpi(from, to, tree.w + 120, tree.h + 90);
}

// A SetWindowPos that moves the window back and sizes it, on the way, to the
// layout's client area at the DPI it leaves (in the frame there, as the move
// that brought it there reported it).
DpiMove moveSizedToTheLayout(int from, int to, const ClientSize& layoutBefore, const DpiMove& arrival) {
  return moveToDpi(from, to, layoutBefore.w + arrival.frameW, layoutBefore.h + arrival.frameH);
}

// Asked for its size at another DPI, the window answers with the pending
// size's client area (the pending size less the frame at the DPI it leaves),
// scaled as the layout's client area scales from the font there to the font
// at the new DPI, and the frame at the new DPI.
void expectThePendingSizeScaled(const DpiMove& move, const ClientSize& layoutBefore, const ClientSize& layoutAfter) {
  EXPECT_TRUE(move.answered) << "WM_GETDPISCALEDSIZE left to Windows' guess";
  EXPECT_EQ(move.agreedW, scaledBy(move.pendingW - move.frameBeforeW, layoutAfter.w, layoutBefore.w) + move.frameW);
  EXPECT_EQ(move.agreedH, scaledBy(move.pendingH - move.frameBeforeH, layoutAfter.h, layoutBefore.h) + move.frameH);
}

// A pending size of the layout's client area at the DPI left gets the
// layout's client area in the font at the new DPI, and the frame there.
void expectTheLayoutsWindowAt(const DpiMove& move, const ClientSize& layout) {
  EXPECT_TRUE(move.answered) << "WM_GETDPISCALEDSIZE left to Windows' guess";
  EXPECT_EQ(move.agreedW, layout.w + move.frameW);
  EXPECT_EQ(move.agreedH, layout.h + move.frameH);
}

struct StartDpi {
  int system;  // the prefix's DPI when the trainer starts
  int other;   // the monitor it is moved to and back from
};

class StartedAtASystemDpi : public TrainerTest, public testing::WithParamInterface<StartDpi> {};

// Started at the system DPI, the layout is the font's at that DPI and fits
// the window. Dragged by an edge to a monitor of another DPI, growing as it
// goes, the window asks for what it is about to be, scaled as the layout
// scales; moved back at the layout's size there, its client area is the
// layout's again. (Wine draws the frame at the system DPI whatever the window
// is told, so the client area is compared where the two DPIs meet, at the
// system's.)
TEST_P(StartedAtASystemDpi, TheLayoutFitsAndEachMoveAsksForThePendingSizeScaled) {
  const StartDpi dpi = GetParam();
  const SystemDpi systemDpi(dpi.system);
  const ClientSize layout = layoutClientAt(dpi.system);
  const ClientSize layoutThere = layoutClientAt(dpi.other);
  startGameAndTrainer();

  WindowTree tree = windowTree(trainerTitle);
  EXPECT_EQ(tree.clientW, layout.w);
  EXPECT_EQ(tree.clientH, layout.h);
  expectEveryControlInsideItsParent(tree);

  const DpiMove there = moveGrowing(dpi.system, dpi.other);
  expectThePendingSizeScaled(there, layout, layoutThere);
  EXPECT_TRUE(there.differsFromRatio) << "a pair of DPIs where Windows' guess would have done as well";

  const DpiMove back = moveSizedToTheLayout(dpi.other, dpi.system, layoutThere, there);
  expectTheLayoutsWindowAt(back, layout);
  tree = windowTree(trainerTitle);
  EXPECT_EQ(tree.clientW, layout.w);
  EXPECT_EQ(tree.clientH, layout.h);
  expectEveryControlInsideItsParent(tree);
}

INSTANTIATE_TEST_SUITE_P(Dpi, StartedAtASystemDpi,
                         testing::Values(StartDpi{120, 192}, StartDpi{144, 96}, StartDpi{192, 120}),
                         [](const testing::TestParamInfo<StartDpi>& info) {
                           return "At" + std::to_string(info.param.system) + "Via" + std::to_string(info.param.other);
                         });

struct GuiObjects {
  int gdi = 0;
  int user = 0;
  int error = 0;
};

GuiObjects trainerGuiObjects() {
  const Answer answer = inspectOk({"guiresources", "marrowkit.exe"});
  const Record* counts = answer.first("guiresources");
  if (!counts) throw HarnessError("no object counts: " + answer.raw);
  return {counts->number("gdi"), counts->number("user"), counts->number("error")};
}

// Twenty moves between monitors leave the window as it was and cost it no
// GDI or USER objects: each change makes fonts for the new DPI and must
// release the old ones, and places regions and controls anew.
TEST_F(FontScaling, TwentyDpiChangesLeaveTheLayoutAndTheObjectCountsAsTheyWere) {
  const ClientSize layout96 = layoutClientAt(96);
  const ClientSize layout144 = layoutClientAt(144);
  startGameAndTrainer();
  // One change there and back first, so that whatever is made once on the
  // first change (and kept) is in the count before.
  DpiMove arrival = moveGrowing(96, 144);
  moveSizedToTheLayout(144, 96, layout144, arrival);
  const GuiObjects before = trainerGuiObjects();

  // There growing, back at the layout's size.
  for (int change = 0; change < 20; ++change) {
    if (change % 2 == 0) {
      SCOPED_TRACE(testing::Message() << "change " << change + 1 << ", 96 to 144 DPI");
      arrival = moveGrowing(96, 144);
      expectThePendingSizeScaled(arrival, layout96, layout144);
    } else {
      SCOPED_TRACE(testing::Message() << "change " << change + 1 << ", 144 to 96 DPI");
      expectTheLayoutsWindowAt(moveSizedToTheLayout(144, 96, layout144, arrival), layout96);
    }
  }
  const WindowTree tree = windowTree(trainerTitle);
  EXPECT_EQ(tree.clientW, layout96.w);
  EXPECT_EQ(tree.clientH, layout96.h);
  expectEveryControlInsideItsParent(tree);
  EXPECT_EQ(tree.at(id::checkedListBox2).itemHeight, measureDialogFont(96).height + 2);

  const GuiObjects after = trainerGuiObjects();
  // A process with a window holds USER objects; none at all means that the
  // count is not kept (Wine's GetGuiResources answers 0 for every process).
  if (before.gdi == 0 && before.user == 0 && after.gdi == 0 && after.user == 0) {
    GTEST_SKIP() << "GDI and USER object counts not measurable here: GetGuiResources reports 0 and 0 for the "
                    "trainer (last error "
                 << after.error << "); the layout after 20 DPI changes was checked";
  }
  EXPECT_LE(after.gdi, before.gdi) << "GDI objects grew over 20 DPI changes";
  EXPECT_LE(after.user, before.user) << "USER objects grew over 20 DPI changes";
}

}  // namespace
}  // namespace marrowkit::e2e
