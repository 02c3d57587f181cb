// The font and DPI arithmetic on Windows' numbers: the toolkit's cell of a
// font, the layout scaled by it, the lists' item height, the font's pixel
// height, and the window's size on a monitor of another DPI.
#include "app/scaling.h"

#include <gtest/gtest.h>

#include <iterator>
#include <optional>

#include "support/documented_items.h"

namespace marrowkit::scaling {
namespace {

namespace id = control_id;
using layout::clientHeight;
using layout::clientWidth;
using layout::Control;
using layout::findControl;
using layout::Rect;

TEST(LayoutScaling, ScalesEachAxisByTheFontsCellOverTheDesignCell) {
  const Rect tab{3, 43, 217, 229};
  const struct {
    int line;
    int charWidth;
    int charHeight;
    Rect expected;
  } cases[] = {
      {__LINE__, 6, 13, {3, 43, 217, 229}},
      {__LINE__, 12, 26, {6, 86, 434, 458}},
      {__LINE__, 7, 15, {4, 50, 253, 264}},  // 3.5 and 49.6 round to nearest
      {__LINE__, 0, 13, {3, 43, 217, 229}},  // no metrics: design scale
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const Rect r = scaled(tab, fontScale(c.charWidth, c.charHeight));
    EXPECT_EQ(r.x, c.expected.x);
    EXPECT_EQ(r.y, c.expected.y);
    EXPECT_EQ(r.width, c.expected.width);
    EXPECT_EQ(r.height, c.expected.height);
  }
}

// The toolkit's cell of a font. Rows of Windows' and Wine's numbers for
// "Microsoft Sans Serif" 8.25 pt at 96 DPI, and rows at the rounding edges.
TEST(FontCell, ProportionalFontsAreMeasuredByTheirLettersFixedOnesByTheirAverage) {
  const struct {
    int line;
    FontMetrics metrics;
    CharCell cell;
    const char* what;
  } cases[] = {
      {__LINE__, {5, 13, true, 312}, {6, 13}, "Windows: tmAveCharWidth 5, the letters average 6"},
      {__LINE__, {5, 13, true, 318}, {6, 13}, "Wine with DejaVu Sans Condensed: 6.115"},
      {__LINE__, {6, 13, true, 359}, {7, 13}, "Wine with DejaVu Sans: 6.904"},
      {__LINE__, {6, 13, true, 374}, {7, 13}, "Wine with DejaVu Serif: 7.192"},
      {__LINE__, {7, 13, false, 364}, {7, 13}, "DejaVu Sans Mono: fixed pitch"},
      {__LINE__, {8, 16, false, 312}, {8, 16}, "fixed pitch takes tmAveCharWidth, whatever the letters say"},
      {__LINE__, {5, 13, true, 337}, {6, 13}, "6.48 rounds down"},
      {__LINE__, {5, 13, true, 338}, {6, 13}, "6.5 rounds to the even 6"},
      {__LINE__, {5, 13, true, 339}, {7, 13}, "6.52 rounds up"},
      {__LINE__, {5, 13, true, 390}, {8, 13}, "7.5 rounds to the even 8"},
      {__LINE__, {5, 13, true, 25}, {0, 13}, "less than half a pixel a letter"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "row at line " << c.line << ": " << c.what);
    const CharCell cell = charCell(c.metrics);
    EXPECT_EQ(cell.width, c.cell.width);
    EXPECT_EQ(cell.height, c.cell.height);
  }
}

TEST(FontCell, TheDefaultFontOnWindowsGivesTheDesignedClientArea) {
  const FontMetrics windows{5, 13, true, 312};
  const Rect client = scaled({0, 0, clientWidth, clientHeight}, fontScale(windows));
  EXPECT_EQ(client.width, 225);
  EXPECT_EQ(client.height, 406);
  // Taken at tmAveCharWidth the window came out a sixth too narrow.
  EXPECT_EQ(scaled({0, 0, clientWidth, clientHeight}, fontScale(5, 13)).width, 188);
}

TEST(FontCell, LargerFontsScaleTheLayoutByTheirCell) {
  const struct {
    int line;
    FontMetrics metrics;
    int clientWidth;
    int clientHeight;
  } cases[] = {
      {__LINE__, {6, 16, true, 416}, 300, 500},  // cell 8 x 16
      {__LINE__, {7, 20, true, 468}, 338, 625},  // cell 9 x 20
      {__LINE__, {9, 20, false, 468}, 338, 625},  // fixed pitch, cell 9 x 20
      {__LINE__, {0, 0, false, 0}, 225, 406},    // no metrics: design scale
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const Rect client = scaled({0, 0, clientWidth, clientHeight}, fontScale(c.metrics));
    EXPECT_EQ(client.width, c.clientWidth);
    EXPECT_EQ(client.height, c.clientHeight);
  }
}

// The item height at each DPI of Windows' own scaling steps, from the text
// metrics Windows gives for the dialog font ("Microsoft Sans Serif" 8.25 pt,
// an em of 11, 14, 17 and 22 pixels).
// Windows' facts per DPI, typed as data: the text line is tmHeight, and the
// focus rectangle drawn around it takes one pixel above and one below; the
// check box glyph is 13x13 px at 96 DPI and scales with the DPI; the sunken
// client edge (SM_CXEDGE) is 2 px at 96 DPI and scales likewise. An item
// must hold the glyph and the framed text line, and each list must still
// hold all its items at the size the layout gives it for that font.
TEST(CheckedListItems, HoldTheCheckBoxAndTheFramedTextAndFitTheirList) {
  const struct {
    int line;
    int dpi;
    FontMetrics metrics;
    int textHeight;  // tmHeight of the font the items are drawn in
    int checkBox;    // the glyph's side in pixels
    int clientEdge;
  } cases[] = {
      {__LINE__, 96, {5, 13, true, 312}, 13, 13, 2},
      {__LINE__, 120, {6, 16, true, 416}, 16, 16, 3},
      {__LINE__, 144, {7, 20, true, 468}, 20, 20, 3},
      {__LINE__, 192, {10, 25, true, 624}, 25, 26, 4},
      {__LINE__, 96, {}, 13, 13, 2},  // no metrics: the design font
  };
  constexpr int focusFrame = 2;  // one pixel above the text, one below
  const struct {
    int id;
    int items;
  } lists[] = {{id::checkedListBox1, static_cast<int>(std::size(testing::documented::trainerItemTexts))},
               {id::checkedListBox2, static_cast<int>(std::size(testing::documented::timeItemTexts))}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "row at line " << c.line << ", " << c.dpi << " DPI");
    const int item = listItemHeight(c.metrics);
    EXPECT_GE(item, c.textHeight + focusFrame);
    EXPECT_GE(item, c.checkBox);
    for (const auto& l : lists) {
      SCOPED_TRACE(::testing::Message() << "list " << l.id);
      const Control* list = findControl(l.id);
      ASSERT_NE(list, nullptr);
      const int inside = scaled(list->rect, fontScale(c.metrics)).height - 2 * c.clientEdge;
      EXPECT_GE(inside, l.items * item);
    }
  }
}

TEST(FontPixelHeight, RoundsAsMulDivDoes) {
  const struct {
    int line;
    int centiPoints;
    int dpi;
    int pixels;
  } cases[] = {
      {__LINE__, 825, 96, 11},   // 11.0
      {__LINE__, 825, 120, 14},  // 13.75
      {__LINE__, 825, 144, 17},  // 16.5: half rounds away from zero
      {__LINE__, 825, 168, 19},  // 19.25
      {__LINE__, 825, 192, 22},
      {__LINE__, 800, 96, 11},   // 10.67
      {__LINE__, 800, 144, 16},
      {__LINE__, 825, 72, 8},    // 8.25
      {__LINE__, -825, 144, -17},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(fontPixelHeight(c.centiPoints, c.dpi), c.pixels);
  }
}

// Windows' facts for a move between monitors, typed as data.
//
// The dialog font, "Microsoft Sans Serif" 8.25 pt, as the toolkit measures it
// on Windows: the 52 letters' average width, rounded, and tmHeight. The cells
// at 96, 120, 144 and 192 DPI are the ones the toolkit's designer writes into
// a form made at that DPI (AutoScaleDimensions 6x13, 8x16, 9x20, 12x25).
//
// 168 DPI is derived, not measured. The font is made with lfHeight =
// -MulDiv(825, 168, 7200) = -19 (19.25 rounded). A TrueType font's tmHeight
// is its ascent and descent scaled from design units and rounded; the four
// known heights (13 at 11 px, 16 at 14, 20 at 17, 25 at 22) bound
// (ascent + descent) / em to [1.147, 1.159) when rounded once, 22 at 19 px;
// rounding ascent and descent apart allows 21 to 23, and 22 is the one both
// ways of rounding admit. The letters average 0.536 to 0.559 em at the four
// known sizes, 10.2 to 10.6 px at 19 px: a cell 10 wide.
struct WindowsDpiFacts {
  int dpi;
  CharCell dialogCell;
  // The frame of this window (caption, system menu, sizing border, no menu
  // bar): window size minus client size, as AdjustWindowRectExForDpi gives it
  // on Windows 10. 96 DPI: 8 px borders and a 23 px caption; above, borders
  // and caption as Windows 10 scales them (5/27, 6/32, 7/37, 8/41).
  Size frame;
};
constexpr WindowsDpiFacts windowsAt96{96, {6, 13}, {16, 39}};
constexpr WindowsDpiFacts windowsAt120{120, {8, 16}, {20, 47}};
constexpr WindowsDpiFacts windowsAt144{144, {9, 20}, {24, 56}};
constexpr WindowsDpiFacts windowsAt168{168, {10, 22}, {28, 65}};
constexpr WindowsDpiFacts windowsAt192{192, {12, 25}, {32, 73}};

// The layout's client area in the dialog font of each DPI.
struct LayoutAt {
  int line;
  WindowsDpiFacts at;
  Size client;
};
constexpr LayoutAt layoutAt[] = {
    {__LINE__, windowsAt96, {225, 406}},
    {__LINE__, windowsAt120, {300, 500}},  // 499.69
    {__LINE__, windowsAt144, {338, 625}},  // 337.5 rounds up, 624.6
    {__LINE__, windowsAt168, {375, 687}},  // 687.08
    {__LINE__, windowsAt192, {450, 781}},  // 780.77
};

Size layoutClientAt(int dpi) {
  for (const auto& row : layoutAt) {
    if (row.at.dpi == dpi) return row.client;
  }
  ADD_FAILURE() << "no layout row for " << dpi << " DPI";
  return {};
}

// The window of the layout's size at a DPI, frame included.
Size layoutWindowAt(const WindowsDpiFacts& at) {
  const Size client = layoutClientAt(at.dpi);
  return {client.width + at.frame.width, client.height + at.frame.height};
}

// What the window answers when moved from one DPI to another with this
// window size pending.
std::optional<Size> answer(const WindowsDpiFacts& from, const WindowsDpiFacts& to, Size pendingWindow) {
  return dpiScaledWindowSize(pendingWindow, from.frame, from.dialogCell, to.dialogCell, to.frame);
}

TEST(DpiScaledSize, TheLayoutsClientAreaInTheDialogFontOfEachDpi) {
  for (const auto& row : layoutAt) {
    SCOPED_TRACE(::testing::Message() << "row at line " << row.line << ", " << row.at.dpi << " DPI");
    EXPECT_EQ(layoutClientSize(row.at.dialogCell), row.client);
  }
}

// A window of the layout's own size moves between monitors: the answer is the
// layout's client area at the new DPI and that DPI's frame. Windows' own
// guess, the window scaled by the ratio of the DPIs, misses it in every row
// (from 96 to 144 DPI it leaves a client 612 high, from 144 to 96 one 415 high).
TEST(DpiScaledSize, AWindowOfTheLayoutsSizeGetsTheLayoutAtTheNewDpi) {
  // The layout's window, frame included, at each DPI.
  const struct {
    int line;
    WindowsDpiFacts facts;
    Size window;
  } layoutWindows[] = {
      {__LINE__, windowsAt96, {241, 445}},  {__LINE__, windowsAt120, {320, 547}},
      {__LINE__, windowsAt144, {362, 681}},  // from 96 DPI: the bottom line cut off
      {__LINE__, windowsAt168, {403, 752}}, {__LINE__, windowsAt192, {482, 854}},
  };
  // From every DPI to every other: the window is the layout's at the new one.
  for (const auto& from : layoutWindows) {
    for (const auto& to : layoutWindows) {
      if (from.facts.dpi == to.facts.dpi) continue;
      SCOPED_TRACE(::testing::Message() << "rows at lines " << from.line << " and " << to.line << ", "
                                      << from.facts.dpi << " to " << to.facts.dpi << " DPI");
      EXPECT_EQ(answer(from.facts, to.facts, layoutWindowAt(from.facts)), to.window);
    }
  }
}

// The user may have sized the window (the layout stays put): such an axis
// keeps its proportion to the layout, the other still fits it exactly.
TEST(DpiScaledSize, AnAxisTheUserSizedKeepsItsProportionToTheLayout) {
  const struct {
    int line;
    WindowsDpiFacts from;
    WindowsDpiFacts to;
    Size client;  // the pending window's, at the DPI it comes from
    Size window;
  } cases[] = {
      // Shrunk to hide the credit line: 380 * 625 / 406 = 584.98.
      {__LINE__, windowsAt96, windowsAt144, {225, 380}, {338 + 24, 585 + 56}},
      // Widened and heightened: 400 * 225 / 338 = 266.27, 700 * 406 / 625 = 454.72.
      {__LINE__, windowsAt144, windowsAt96, {400, 700}, {266 + 16, 455 + 39}},
      // One pixel off the layout is the user's size, not the layout's.
      {__LINE__, windowsAt96, windowsAt192, {226, 406}, {452 + 32, 781 + 73}},
      // The same cell at both DPIs: the client stays, the frame follows the DPI.
      {__LINE__, windowsAt96, {120, {6, 13}, {20, 47}}, {230, 300}, {230 + 20, 300 + 47}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "row at line " << c.line);
    const Size pending{c.client.width + c.from.frame.width, c.client.height + c.from.frame.height};
    EXPECT_EQ(answer(c.from, c.to, pending), c.window);
  }
}

// Windows hands in the size the window is about to have, which a drag of an
// edge across monitors, a snap onto another monitor or a SetWindowPos that
// moves and resizes makes other than its present one. The answer follows that
// size: the client area is the pending window less the frame at the DPI the
// window comes from, kept in proportion to the layout. The window's present
// size, always the layout's here, would give the layout's size at the new DPI
// in every row (from 96 to 144 DPI 362 x 681, from 144 to 96 241 x 445).
TEST(DpiScaledSize, ThePendingSizeNotThePresentOneIsScaled) {
  const struct {
    int line;
    WindowsDpiFacts from;
    WindowsDpiFacts to;
    Size larger;  // the pending window less the layout's window at the old DPI
    Size window;
  } cases[] = {
      // Client 345 x 496: 345 * 338 / 225 = 518.27, 496 * 625 / 406 = 763.55.
      {__LINE__, windowsAt96, windowsAt144, {120, 90}, {518 + 24, 764 + 56}},
      // Client 458 x 715: 458 * 225 / 338 = 304.88, 715 * 406 / 625 = 464.46.
      {__LINE__, windowsAt144, windowsAt96, {120, 90}, {305 + 16, 464 + 39}},
      // Client 345 x 496: 345 * 450 / 225 = 690, 496 * 781 / 406 = 954.13.
      {__LINE__, windowsAt96, windowsAt192, {120, 90}, {690 + 32, 954 + 73}},
      // Client 420 x 590: 420 * 225 / 300 = 315, 590 * 406 / 500 = 479.08.
      {__LINE__, windowsAt120, windowsAt96, {120, 90}, {315 + 16, 479 + 39}},
      // Client 570 x 871: 570 * 375 / 450 = 475, 871 * 687 / 781 = 766.17.
      {__LINE__, windowsAt192, windowsAt168, {120, 90}, {475 + 28, 766 + 65}},
      // Snapped smaller, client 278 x 525: 278 * 300 / 338 = 246.75, 525 * 500 / 625 = 420.
      {__LINE__, windowsAt144, windowsAt120, {-60, -100}, {247 + 20, 420 + 47}},
      // Only one axis changes.
      {__LINE__, windowsAt96, windowsAt144, {0, 90}, {338 + 24, 764 + 56}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "row at line " << c.line << ", " << c.from.dpi << " to "
                                    << c.to.dpi << " DPI");
    const Size present = layoutWindowAt(c.from);
    const Size pending{present.width + c.larger.width, present.height + c.larger.height};
    EXPECT_EQ(answer(c.from, c.to, pending), c.window);
  }
}

// The frame taken off the pending size is the one at the DPI the window is
// laid out for, not the new DPI's.
TEST(DpiScaledSize, ThePendingClientIsThePendingWindowLessTheFrameItHasNow) {
  // 361 x 535 at 96 DPI holds a client of 345 x 496 (frame 16 x 39), not
  // 337 x 479 (144 DPI's frame, 24 x 56, which would answer 530 x 793).
  EXPECT_EQ(answer(windowsAt96, windowsAt144, {361, 535}), (Size{518 + 24, 764 + 56}));
  // 369 x 552 at 144 DPI holds 345 x 496: 345 * 225 / 338 = 229.66,
  // 496 * 406 / 625 = 322.19 (96 DPI's frame would answer 251 x 372).
  EXPECT_EQ(answer(windowsAt144, windowsAt96, {369, 552}), (Size{230 + 16, 322 + 39}));
}

TEST(DpiScaledSize, WithoutAFontAtTheNewDpiWindowsOwnSizeStands) {
  // No cell at the old DPI: the window was laid out at the design scale.
  EXPECT_EQ(dpiScaledWindowSize({241, 445}, windowsAt96.frame, {0, 0}, windowsAt144.dialogCell,
                                windowsAt144.frame),
            (Size{362, 681}));
  // No cell at the new DPI (the font could not be made there): no answer,
  // rather than one at the design scale (241 x 445 from 144 DPI).
  for (const CharCell none : {CharCell{0, 0}, CharCell{0, 13}, CharCell{6, 0}}) {
    SCOPED_TRACE(::testing::Message() << none.width << " x " << none.height);
    EXPECT_EQ(dpiScaledWindowSize({362, 681}, windowsAt144.frame, windowsAt144.dialogCell, none,
                                  windowsAt96.frame),
              std::nullopt);
  }
}

}  // namespace
}  // namespace marrowkit::scaling
