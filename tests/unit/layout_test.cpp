/*
 * Checks the window's control table and its texts as plain data, without creating a window. Many
 * of the tests walk controls() in table order, which stands for creation order, and look rows up
 * with findControl(), so a row's place in the table matters as much as its contents. The later
 * tests hold the text box mapping, the hover help of both checked lists against the documented
 * item texts, and the decoding of a list's answer for a point.
 */
#include "app/layout.h"

#include "app/control_actions.h"
#include "app/hover.h"
#include "app/item_from_point.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "support/documented_items.h"

namespace marrowkit::layout {
namespace {

namespace id = control_id;

// Kinds not named here, such as Kind::page and Kind::panel, drop out of keyboardOrder(). A new
// focusable kind has to be added, or its controls would be missing from the orders compared below.
bool takesFocus(Kind kind) {
  return kind == Kind::edit || kind == Kind::readOnlyEdit || kind == Kind::button ||
         kind == Kind::tabControl || kind == Kind::checkedList || kind == Kind::trackBar;
}

// Focusable controls of one parent, in creation (= keyboard) order.
std::vector<int> keyboardOrder(int parent) {
  std::vector<int> order;
  for (const auto& c : controls()) {
    // Only direct children count, so the contents of a panel are listed by asking for the panel's
    // own id, not for the page around it.
    if (c.parent == parent && takesFocus(c.kind)) order.push_back(c.id);
  }
  return order;
}

// Position in the table, so comparing two results compares creation order. An absent id gives -1,
// below every real position, so a missing page fails the comparison with the tab control.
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
    // A parent of 0 means the window itself, so no control may use 0 as its id.
    EXPECT_NE(c.id, 0);
    EXPECT_TRUE(seen.insert(c.id).second) << "id used twice";
    if (c.parent != 0) {
      EXPECT_TRUE(seen.count(c.parent)) << "parent built after its child";
      const Control* parent = findControl(c.parent);
      ASSERT_NE(parent, nullptr);
      // Children sit only in pages and panels. The tab control is neither, so it cannot be the
      // parent of the pages.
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
      // A page has one fixed client size, while a panel's is its rectangle less the border on both
      // sides: a panel 65 wide leaves 63 for its children.
      width = parent->kind == Kind::page ? pageClientWidth : parent->rect.width - 2 * panelBorder;
      height = parent->kind == Kind::page ? pageClientHeight : parent->rect.height - 2 * panelBorder;
    }
    EXPECT_GE(c.rect.x, 0);
    EXPECT_GE(c.rect.y, 0);
    EXPECT_GT(c.rect.width, 0);
    EXPECT_GT(c.rect.height, 0);
    // The far edge is exclusive, so a control may end exactly at its parent's edge: x 0 with the
    // full width passes.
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
    // For n = 7 the column is 0 and the row 2 - 2 = 0, giving (6, 6) at the top left; for n = 3
    // both are 2, giving (140, 134) at the bottom right.
    EXPECT_EQ(panel->rect.x, 6 + 67 * ((n - 1) % 3));
    EXPECT_EQ(panel->rect.y, 6 + 64 * (2 - (n - 1) / 3));
    EXPECT_EQ(button->text, L"Spawn");
    EXPECT_EQ(box->maxLength, 0);
  }
}

TEST(LayoutTable, KeyboardOrderOfEachParent) {
  // Panel ids run from the top left, unlike the box numbers: panel1 holds spawn 7 and panel1 + 8
  // holds spawn 3. Inside a panel the button comes before its box, whereas on tabPage2 each box
  // comes before its button.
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
  // Must stop the test on failure, since substr() below throws when the text is shorter than the
  // opening.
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
  // Each number overwrites as many blanks as it has digits, so the length stays 54: "24" at column
  // 52 fills 52 and 53, the last two.
  for (const auto& [column, number] : numbers) expected.replace(column, number.size(), number);
  EXPECT_EQ(hourScale, expected);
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
    // The value boxes are exactly the text boxes placed directly on tabPage2.
    EXPECT_EQ(isValueBox(box), findControl(controlId)->parent == id::tabPage2);
  }
  // spawnBox() counts from 1, so box 7 is the control six ids after spawnBox1.
  EXPECT_EQ(controlOf(spawnBox(7)), id::spawnBox1 + 6);
  EXPECT_FALSE(textBoxOf(id::player_box).has_value());
  EXPECT_FALSE(textBoxOf(id::button1).has_value());
}

// The documented items of each list, in list order.
struct DocumentedList {
  CheckedList list;
  std::span<const testing::documented::ItemText> texts;
};
const DocumentedList documentedLists[] = {
    {CheckedList::trainer, testing::documented::trainerItemTexts},
    {CheckedList::time, testing::documented::timeItemTexts},
};

// Widens byte by byte, which is right for ASCII only; a multi-byte character would become several
// wrong ones.
std::wstring wide(std::string_view ascii) { return std::wstring(ascii.begin(), ascii.end()); }

TEST(HoverHelp, ItemUnderThePointerIsSelectedAndExplained) {
  for (const DocumentedList& l : documentedLists) {
    for (std::size_t i = 0; i < l.texts.size(); ++i) {
      SCOPED_TRACE(l.texts[i].name);
      const Hover hover = hoverHelp(l.list, static_cast<int>(i));
      EXPECT_EQ(hover.selection, static_cast<int>(i));
      EXPECT_EQ(hover.help, wide(l.texts[i].help));
    }
    // Below the last item, or nowhere: no selection, the welcome text.
    for (int beside : {-1, static_cast<int>(l.texts.size())}) {
      SCOPED_TRACE(beside);
      const Hover hover = hoverHelp(l.list, beside);
      EXPECT_EQ(hover.selection, -1);
      EXPECT_EQ(hover.help,
                L"Thank you for choosing Marrowkit. Load into the map before changing anything. All crashes "
                L"are fixed, but please, let us know if something fucks up at:\r\nmarrowkit@example.org");
    }
  }
}

TEST(HoverHelp, DecodesTheListsAnswerForAPoint) {
  // The low 16 bits carry the item and a non-zero high half means the point was outside. So
  // 0x00010006 gives -1 although item 6 exists, and a low half of 7 with 7 items is past the last
  // index, 6.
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

}  // namespace
}  // namespace marrowkit::layout
