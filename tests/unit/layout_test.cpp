#include "app/layout.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <vector>

namespace marrowkit::layout {
namespace {

namespace id = control_id;

bool takesFocus(Kind kind) {
  return kind == Kind::edit || kind == Kind::readOnlyEdit || kind == Kind::button ||
         kind == Kind::tabControl || kind == Kind::checkedList || kind == Kind::trackBar;
}

// Focusable controls of one parent, in creation (= keyboard) order.
std::vector<int> keyboardOrder(int parent) {
  std::vector<int> order;
  for (const auto& c : controls()) {
    if (c.parent == parent && takesFocus(c.kind)) order.push_back(c.id);
  }
  return order;
}

int indexOf(int controlId) {
  const auto all = controls();
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (all[i].id == controlId) return static_cast<int>(i);
  }
  return -1;
}

TEST(LayoutTable, EveryControlHasItsOwnIdAndAParentBuiltBeforeIt) {
  std::set<int> seen;
  for (const auto& c : controls()) {
    SCOPED_TRACE(c.id);
    EXPECT_NE(c.id, 0);
    EXPECT_TRUE(seen.insert(c.id).second) << "id used twice";
    if (c.parent != 0) {
      EXPECT_TRUE(seen.count(c.parent)) << "parent built after its child";
      const Control* parent = findControl(c.parent);
      ASSERT_NE(parent, nullptr);
      EXPECT_TRUE(parent->kind == Kind::page || parent->kind == Kind::panel);
    }
  }
  for (int pageId : pageIds) EXPECT_EQ(findControl(pageId)->kind, Kind::page);
}

TEST(LayoutTable, EveryControlLiesInsideItsParentsClientArea) {
  constexpr int panelBorder = 1;  // single-line border on each side
  for (const auto& c : controls()) {
    SCOPED_TRACE(c.id);
    int width = clientWidth;
    int height = clientHeight;
    if (c.parent != 0) {
      const Control* parent = findControl(c.parent);
      ASSERT_NE(parent, nullptr);
      width = parent->kind == Kind::page ? pageClientWidth : parent->rect.width - 2 * panelBorder;
      height = parent->kind == Kind::page ? pageClientHeight : parent->rect.height - 2 * panelBorder;
    }
    EXPECT_GE(c.rect.x, 0);
    EXPECT_GE(c.rect.y, 0);
    EXPECT_GT(c.rect.width, 0);
    EXPECT_GT(c.rect.height, 0);
    EXPECT_LE(c.rect.x + c.rect.width, width);
    EXPECT_LE(c.rect.y + c.rect.height, height);
  }
}

TEST(LayoutTable, SpawnPanelsAreNumberedLikeANumericKeypad) {
  // spawnBoxN sits in the panel at column (N-1)%3 and row 2-(N-1)/3, with
  // its button; the columns and rows are 67 and 64 pixels apart.
  for (int n = 1; n <= 9; ++n) {
    SCOPED_TRACE(n);
    const Control* box = findControl(id::spawnBox1 + n - 1);
    const Control* button = findControl(id::spawnButton1 + n - 1);
    ASSERT_NE(box, nullptr);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(box->parent, button->parent);
    const Control* panel = findControl(box->parent);
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->kind, Kind::panel);
    EXPECT_EQ(panel->rect.x, 6 + 67 * ((n - 1) % 3));
    EXPECT_EQ(panel->rect.y, 6 + 64 * (2 - (n - 1) / 3));
    EXPECT_EQ(button->text, L"Spawn");
    EXPECT_EQ(box->maxLength, 0);
  }
}

TEST(LayoutTable, KeyboardOrderOfEachParent) {
  const struct {
    int line;
    int parent;
    std::vector<int> order;
  } cases[] = {
      {__LINE__, 0, {id::player_box, id::tabControl1}},
      {__LINE__,
       id::tabPage2,
       {id::money_box, id::button1, id::chaos_box, id::button2, id::weapon_box, id::button3,
        id::vehicle_box, id::button4, id::armor_box, id::button5, id::heat_box, id::button6}},
      {__LINE__,
       id::tabPage3,
       {id::checkedListBox2, id::button8, id::button9, id::button10, id::button11, id::trackBar1,
        id::trackBar2}},
      {__LINE__, id::panel1, {id::spawnButton1 + 6, id::spawnBox1 + 6}},
      {__LINE__, id::panel1 + 8, {id::spawnButton1 + 2, id::spawnBox1 + 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(keyboardOrder(c.parent), c.order);
  }
  // The pages follow the tab control, so the keyboard reaches the tab first.
  for (int pageId : pageIds) EXPECT_GT(indexOf(pageId), indexOf(id::tabControl1));
}

TEST(LayoutTable, TypedLengthLimitsOfTheValueBoxes) {
  const struct {
    int line;
    int box;
    int maxLength;
  } cases[] = {
      {__LINE__, id::money_box, 8},   {__LINE__, id::chaos_box, 8}, {__LINE__, id::weapon_box, 8},
      {__LINE__, id::vehicle_box, 8}, {__LINE__, id::armor_box, 1}, {__LINE__, id::heat_box, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const Control* box = findControl(c.box);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->kind, Kind::edit);
    EXPECT_EQ(box->maxLength, c.maxLength);
  }
}

TEST(LayoutTable, SlidersStartInsideTheirRanges) {
  for (const auto& bar : trackBars()) {
    SCOPED_TRACE(bar.id);
    ASSERT_NE(findControl(bar.id), nullptr);
    EXPECT_EQ(findControl(bar.id)->kind, Kind::trackBar);
    EXPECT_LE(bar.minimum, bar.position);
    EXPECT_LE(bar.position, bar.maximum);
    EXPECT_GT(bar.tickFrequency, 0);
  }
}

TEST(LayoutTexts, WelcomeTextEndsWithALineBreakAndAContactAddress) {
  const std::wstring_view opening =
      L"Thank you for choosing Marrowkit. Load into the map before changing anything. All "
      L"crashes are fixed, but please, let us know if something fucks up at:\r\n";
  ASSERT_TRUE(welcomeText.starts_with(opening));
  const auto address = welcomeText.substr(opening.size());
  EXPECT_NE(address.find(L'@'), std::wstring_view::npos);
  EXPECT_EQ(address.find_first_of(L"\r\n "), std::wstring_view::npos);
  EXPECT_EQ(findControl(id::help)->text, welcomeText);
}

TEST(LayoutTexts, HourScaleNumbersStandAtTheirColumns) {
  ASSERT_EQ(hourScale.size(), 54u);
  const std::map<std::size_t, std::wstring_view> numbers = {
      {2, L"0"}, {15, L"6"}, {27, L"12"}, {40, L"18"}, {52, L"24"}};
  std::wstring expected(54, L' ');
  for (const auto& [column, number] : numbers) expected.replace(column, number.size(), number);
  EXPECT_EQ(hourScale, expected);
}

TEST(LayoutButtons, EachButtonDoesItsOwnJob) {
  using B = ButtonAction;
  const struct {
    int line;
    int button;
    B::What what;
    TextBox box;
    int hour;
  } cases[] = {
      {__LINE__, id::button1, B::editInteger, TextBox::money, 0},
      {__LINE__, id::button2, B::editInteger, TextBox::chaos, 0},
      {__LINE__, id::button3, B::editInteger, TextBox::weapon, 0},
      {__LINE__, id::button4, B::editInteger, TextBox::vehicle, 0},
      {__LINE__, id::button5, B::editInteger, TextBox::armor, 0},
      {__LINE__, id::button6, B::editFloat, TextBox::heat, 0},
      {__LINE__, id::button8, B::presetTime, TextBox::money, 6},
      {__LINE__, id::button9, B::presetTime, TextBox::money, 12},
      {__LINE__, id::button10, B::presetTime, TextBox::money, 18},
      {__LINE__, id::button11, B::presetTime, TextBox::money, 24},
      {__LINE__, id::spawnButton1, B::spawn, TextBox::spawn1, 0},
      {__LINE__, id::spawnButton1 + 4, B::spawn, TextBox::spawn5, 0},
      {__LINE__, id::spawnButton1 + 8, B::spawn, TextBox::spawn9, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const auto action = buttonAction(c.button);
    ASSERT_TRUE(action.has_value());
    EXPECT_EQ(action->what, c.what);
    if (c.what == B::presetTime) {
      EXPECT_EQ(action->hour, c.hour);
    } else {
      EXPECT_EQ(action->box, c.box);
    }
  }
  for (int other : {+id::label1, +id::tabControl1, +id::money_box, +id::trackBar1, 0}) {
    SCOPED_TRACE(other);
    EXPECT_FALSE(buttonAction(other).has_value());
  }
}

TEST(LayoutBoxes, EveryBoxMapsToItsControlAndBack) {
  std::set<int> ids;
  for (int i = 0; i < textBoxCount; ++i) {
    const auto box = static_cast<TextBox>(i);
    SCOPED_TRACE(i);
    const int controlId = controlOf(box);
    ASSERT_NE(findControl(controlId), nullptr);
    EXPECT_EQ(findControl(controlId)->kind, Kind::edit);
    EXPECT_EQ(textBoxOf(controlId), box);
    EXPECT_TRUE(ids.insert(controlId).second);
    EXPECT_EQ(isValueBox(box), findControl(controlId)->parent == id::tabPage2);
  }
  EXPECT_EQ(controlOf(spawnBox(7)), id::spawnBox1 + 6);
  EXPECT_FALSE(textBoxOf(id::player_box).has_value());
  EXPECT_FALSE(textBoxOf(id::button1).has_value());
}

TEST(HoverHelp, ItemUnderThePointerIsSelectedAndExplained) {
  const struct {
    int line;
    CheckedList list;
    int item;
    int selection;
    std::wstring_view help;
  } cases[] = {
      {__LINE__, CheckedList::trainer, 0, 0, L"You have infinite health! Jump off some mountains!"},
      {__LINE__, CheckedList::trainer, 5, 5, L"Heat won't increase any more! It's a jungle out there."},
      {__LINE__, CheckedList::trainer, 6, 6,
       L"Rico won't get thrown around. Remember, cool guys don't look at explosions!"},
      {__LINE__, CheckedList::time, 0, 0,
       L"Time of day will be frozen! Perhaps you like the view from the mountains?"},
      {__LINE__, CheckedList::time, 1, 1,
       L"Where we're going, we don't need eyes to speed...up time!"},
      // Below the last item, or nowhere: no selection, the welcome text.
      {__LINE__, CheckedList::trainer, -1, -1, welcomeText},
      {__LINE__, CheckedList::trainer, 7, -1, welcomeText},
      {__LINE__, CheckedList::time, 2, -1, welcomeText},
      {__LINE__, CheckedList::time, -1, -1, welcomeText},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const Hover hover = hoverHelp(c.list, c.item);
    EXPECT_EQ(hover.selection, c.selection);
    EXPECT_EQ(hover.help, c.help);
  }
}

TEST(HoverHelp, EveryItemHasItsOwnHelp) {
  for (CheckedList list : {CheckedList::trainer, CheckedList::time}) {
    const auto items = listItems(list);
    EXPECT_EQ(static_cast<int>(items.size()),
              list == CheckedList::trainer ? trainerItemCount : timeItemCount);
    std::set<std::wstring_view> helps;
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
      const Hover hover = hoverHelp(list, i);
      EXPECT_NE(hover.help, welcomeText);
      EXPECT_TRUE(helps.insert(hover.help).second);
    }
  }
  EXPECT_EQ(listItems(CheckedList::trainer)[5], L"Anti-Heat");
  EXPECT_EQ(listItems(CheckedList::time)[1], L"200x Speed");
}

TEST(HoverHelp, DecodesTheListsAnswerForAPoint) {
  const struct {
    int line;
    std::uint32_t answer;
    int count;
    int item;
  } cases[] = {
      {__LINE__, 0x00000000, 7, 0},
      {__LINE__, 0x00000006, 7, 6},
      {__LINE__, 0x00010006, 7, -1},  // outside every item: the nearest is reported
      {__LINE__, 0x00000007, 7, -1},
      {__LINE__, 0x0000FFFF, 2, -1},
      {__LINE__, 0x00000001, 2, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(itemUnderPointer(c.answer, c.count), c.item);
  }
}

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
    SCOPED_TRACE(testing::Message() << "row at line " << c.line << ": " << c.what);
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
  } lists[] = {{id::checkedListBox1, trainerItemCount}, {id::checkedListBox2, timeItemCount}};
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

TEST(CheckedListItems, BothTimeItemsFitTheTimeList) {
  constexpr int clientEdge = 2;  // the sunken edge on each side
  const Control* list = findControl(id::checkedListBox2);
  ASSERT_NE(list, nullptr);
  const int inside = list->rect.height - 2 * clientEdge;
  EXPECT_GE(inside, timeItemCount * listItemHeight({5, 13, true, 312}));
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
    SCOPED_TRACE(testing::Message() << "row at line " << row.line << ", " << row.at.dpi << " DPI");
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
      SCOPED_TRACE(testing::Message() << "rows at lines " << from.line << " and " << to.line << ", "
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
    SCOPED_TRACE(testing::Message() << "row at line " << c.line);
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
    SCOPED_TRACE(testing::Message() << "row at line " << c.line << ", " << c.from.dpi << " to "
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
    SCOPED_TRACE(testing::Message() << none.width << " x " << none.height);
    EXPECT_EQ(dpiScaledWindowSize({362, 681}, windowsAt144.frame, windowsAt144.dialogCell, none,
                                  windowsAt96.frame),
              std::nullopt);
  }
}

}  // namespace
}  // namespace marrowkit::layout
