// What the checked lists answer a screen reader, held against MSAA's values
// as Windows' oleacc.h defines them (typed here, not taken from the product),
// and the items' texts as the window's documents give them.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "app/list_accessibility.h"
#include "hotkeys/polling.h"
#include "support/documented_game.h"
#include "support/documented_items.h"
#include "support/fake_world.h"

namespace marrowkit {
namespace {

namespace a11y = accessibility;

// oleacc.h
constexpr long ROLE_SYSTEM_LIST = 0x21;
constexpr long ROLE_SYSTEM_CHECKBUTTON = 0x2C;
// The states are separate bits joined with |. The tests compare the whole value, so an extra bit
// fails a row just as a missing one does.
constexpr long STATE_SYSTEM_SELECTED = 0x2;
constexpr long STATE_SYSTEM_FOCUSED = 0x4;
constexpr long STATE_SYSTEM_CHECKED = 0x10;
constexpr long STATE_SYSTEM_FOCUSABLE = 0x100000;
constexpr long STATE_SYSTEM_SELECTABLE = 0x200000;
constexpr long NAVDIR_UP = 1, NAVDIR_DOWN = 2, NAVDIR_LEFT = 3, NAVDIR_NEXT = 5, NAVDIR_PREVIOUS = 6,
               NAVDIR_FIRSTCHILD = 7, NAVDIR_LASTCHILD = 8;
// These are bits as well and can be combined, as some accSelect rows below do with TAKEFOCUS and
// TAKESELECTION.
constexpr long SELFLAG_NONE = 0, SELFLAG_TAKEFOCUS = 1, SELFLAG_TAKESELECTION = 2, SELFLAG_EXTENDSELECTION = 4,
               SELFLAG_ADDSELECTION = 8;
// It cannot be 0, because child 0 is the list itself and a valid answer.
constexpr long none = -1;  // the rule's "no child"
// Children are numbered from 1, so the count is also the id of the last item.
constexpr long trainerItems = static_cast<long>(std::size(testing::documented::trainerItemTexts));
constexpr long timeItems = static_cast<long>(std::size(testing::documented::timeItemTexts));

// The two bits an item has in every row, whether or not it is marked, selected or focused.
constexpr long item = STATE_SYSTEM_SELECTABLE | STATE_SYSTEM_FOCUSABLE;

// The focused bit needs both conditions: the list has the focus and the selection is on this very
// item. With the selection on item 4 or on none, a focused list adds nothing to item 2. The mark
// is independent of both, and the action names the opposite of the present mark.
TEST(ListAccessibilityTest, AnItemsStateFollowsItsMarkTheSelectionAndTheFocus) {
  // Item 2 (child 3) of the Trainer list, with the selection on it, on
  // another item or on none, the list focused or not, marked or not.
  const struct {
    int line;
    int selected;
    bool focused;
    bool marked;
    long state;
    const wchar_t* action;
  } cases[] = {
      {__LINE__, -1, false, false, item, L"Check"},
      {__LINE__, -1, false, true, item | STATE_SYSTEM_CHECKED, L"Uncheck"},
      {__LINE__, -1, true, false, item, L"Check"},
      {__LINE__, -1, true, true, item | STATE_SYSTEM_CHECKED, L"Uncheck"},
      {__LINE__, 4, false, false, item, L"Check"},
      {__LINE__, 4, true, true, item | STATE_SYSTEM_CHECKED, L"Uncheck"},
      {__LINE__, 2, false, false, item | STATE_SYSTEM_SELECTED, L"Check"},
      {__LINE__, 2, false, true, item | STATE_SYSTEM_SELECTED | STATE_SYSTEM_CHECKED, L"Uncheck"},
      {__LINE__, 2, true, false, item | STATE_SYSTEM_SELECTED | STATE_SYSTEM_FOCUSED, L"Check"},
      {__LINE__, 2, true, true, item | STATE_SYSTEM_SELECTED | STATE_SYSTEM_FOCUSED | STATE_SYSTEM_CHECKED,
       L"Uncheck"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("row at line " + std::to_string(c.line));
    // The selection in the first argument is an index from 0, while the child is an id from 1, so
    // a selected index of 2 and child 3 mean the same item.
    const a11y::Answer answer = a11y::answer({CheckedList::trainer, c.selected, c.focused}, 3, c.marked);
    EXPECT_EQ(answer.role, ROLE_SYSTEM_CHECKBUTTON);
    EXPECT_EQ(answer.state, c.state);
    EXPECT_EQ(answer.defaultAction, c.action);
    EXPECT_EQ(answer.name, L"Strong Rope");
  }
}

TEST(ListAccessibilityTest, TheListIsAListNamedByItsTab) {
  // Unlike an item, the list has no selectable bit, and its focused bit follows the list's focus
  // alone, even though item 0 is selected in every row.
  const struct {
    int line;
    CheckedList list;
    bool focused;
    const wchar_t* name;
    long state;
    int count;
  } cases[] = {
      {__LINE__, CheckedList::trainer, false, L"Trainer", STATE_SYSTEM_FOCUSABLE, 7},
      {__LINE__, CheckedList::trainer, true, L"Trainer", STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_FOCUSED, 7},
      {__LINE__, CheckedList::time, false, L"Time", STATE_SYSTEM_FOCUSABLE, 2},
      {__LINE__, CheckedList::time, true, L"Time", STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_FOCUSED, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("row at line " + std::to_string(c.line));
    // A mark or a selection says nothing about the list itself.
    const a11y::Answer answer = a11y::answer({c.list, 0, c.focused}, 0, true);
    EXPECT_EQ(answer.role, ROLE_SYSTEM_LIST);
    EXPECT_EQ(answer.state, c.state);
    EXPECT_EQ(answer.name, c.name);
    EXPECT_TRUE(answer.defaultAction.empty());
    EXPECT_TRUE(answer.description.empty());
    // The count covers the items only, without the list's own id 0.
    EXPECT_EQ(a11y::childCount(c.list), c.count);
  }
}

TEST(ListAccessibilityTest, EachItemIsNamedAsShownAndDescribedByItsHelpText) {
  const struct {
    CheckedList list;
    std::span<const testing::documented::ItemText> texts;
  } lists[] = {
      {CheckedList::trainer, testing::documented::trainerItemTexts},
      {CheckedList::time, testing::documented::timeItemTexts},
  };
  // Byte by byte, so the documented texts have to stay ASCII for the comparison to hold.
  const auto wide = [](std::string_view ascii) { return std::wstring(ascii.begin(), ascii.end()); };
  for (const auto& l : lists) {
    for (std::size_t i = 0; i < l.texts.size(); ++i) {
      SCOPED_TRACE(std::string(l.texts[i].name));
      const long child = static_cast<long>(i) + 1;
      // Stops the test here if the id is refused, so that answer() is asked only about children
      // the rule accepts.
      ASSERT_TRUE(a11y::validChild(l.list, child));
      // Name and description are asked for with no selection, no focus and no mark, so they depend
      // on none of these.
      const a11y::Answer answer = a11y::answer({l.list, -1, false}, child, false);
      EXPECT_EQ(answer.name, wide(l.texts[i].name));
      EXPECT_EQ(answer.description, wide(l.texts[i].help));
    }
  }
}

// The valid ids run from 0, the list, up to and including the item count. One more than the count
// is already past the last item.
TEST(ListAccessibilityTest, OnlyTheListAndItsItemsAreChildren) {
  const struct {
    int line;
    CheckedList list;
    long child;
    bool valid;
  } cases[] = {
      {__LINE__, CheckedList::trainer, -1, false},
      {__LINE__, CheckedList::trainer, 0, true},
      {__LINE__, CheckedList::trainer, trainerItems, true},
      {__LINE__, CheckedList::trainer, trainerItems + 1, false},
      {__LINE__, CheckedList::time, timeItems, true},
      {__LINE__, CheckedList::time, timeItems + 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("row at line " + std::to_string(c.line));
    EXPECT_EQ(a11y::validChild(c.list, c.child), c.valid);
  }
}

TEST(ListAccessibilityTest, NavigationWalksTheItemsInOrder) {
  // NEXT and DOWN agree, as do PREVIOUS and UP, because the items form one column. The walk does
  // not wrap: going on from item 7, or back from item 1, gives none instead of the list or the
  // other end.
  const struct {
    int line;
    CheckedList list;
    long from;
    long direction;
    long to;
  } cases[] = {
      {__LINE__, CheckedList::trainer, 0, NAVDIR_FIRSTCHILD, 1},
      {__LINE__, CheckedList::trainer, 0, NAVDIR_LASTCHILD, 7},
      {__LINE__, CheckedList::time, 0, NAVDIR_LASTCHILD, 2},
      {__LINE__, CheckedList::trainer, 3, NAVDIR_NEXT, 4},
      {__LINE__, CheckedList::trainer, 3, NAVDIR_DOWN, 4},
      {__LINE__, CheckedList::trainer, 3, NAVDIR_PREVIOUS, 2},
      {__LINE__, CheckedList::trainer, 3, NAVDIR_UP, 2},
      {__LINE__, CheckedList::trainer, 7, NAVDIR_NEXT, none},
      {__LINE__, CheckedList::trainer, 1, NAVDIR_PREVIOUS, none},
      {__LINE__, CheckedList::trainer, 3, NAVDIR_FIRSTCHILD, none},  // an item has no children
      {__LINE__, CheckedList::trainer, 0, NAVDIR_NEXT, none},        // the list's siblings are its window's
      {__LINE__, CheckedList::trainer, 3, NAVDIR_LEFT, none},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("row at line " + std::to_string(c.line));
    EXPECT_EQ(a11y::navigate(c.list, c.from, c.direction), c.to);
  }
}

TEST(ListAccessibilityTest, FocusSelectionAndHitNameTheirChild) {
  // The focus is on the selected item, index 4 and so child 5. It falls back to the list when
  // nothing is selected, and is none when the list lacks the focus, whatever the selection.
  EXPECT_EQ(a11y::focusChild({CheckedList::trainer, 4, true}), 5);
  EXPECT_EQ(a11y::focusChild({CheckedList::trainer, -1, true}), 0) << "the list itself";
  EXPECT_EQ(a11y::focusChild({CheckedList::trainer, 4, false}), none);
  // The selection is reported without regard to the focus, so an unfocused list still answers, and
  // a focused one without a selection gives none.
  EXPECT_EQ(a11y::selectionChild({CheckedList::time, 1, false}), 2);
  EXPECT_EQ(a11y::selectionChild({CheckedList::time, -1, true}), none);
  // The first argument is an item index, or -1 for no item; the second tells whether the point is
  // on the list at all, which separates the list's own 0 from none.
  EXPECT_EQ(a11y::hitChild(0, true), 1);
  EXPECT_EQ(a11y::hitChild(-1, true), 0) << "on the list below its items";
  EXPECT_EQ(a11y::hitChild(-1, false), none);
}

// accSelect on the Trainer list, "Strong Rope" (child 3) selected before.
// SELFLAG_TAKEFOCUS on an item moves the selection there (the focus follows
// it), and asks for the keyboard focus only while the window has it; from
// the background it does nothing, so that the trainer is not activated.
TEST(ListAccessibilityTest, TakingTheFocusSelectsTheItemFirstAndOnlyInAWindowThatHasTheFocus) {
  using testing::Announced;
  // Clients receive these numbers, so the enum's values have to equal the system's event
  // constants; the casts compare the numbers and not the enum's names.
  constexpr auto selection = static_cast<ListEventKind>(0x8006);  // EVENT_OBJECT_SELECTION
  constexpr auto focus = static_cast<ListEventKind>(0x8005);      // EVENT_OBJECT_FOCUS
  // Child 5 is index 4, hence selectedAfter. The selection is announced before the focus, and the
  // focus only if the list already had it. In the background TAKEFOCUS alone leaves index 2
  // selected, but joined with TAKESELECTION the selection still moves and only the focus is
  // refused. Selecting the item that is already selected announces nothing.
  const struct {
    int line;
    long flags;
    long child;
    bool windowHasFocus;
    bool listFocused;
    a11y::SelectAnswer answer;
    int selectedAfter;
    std::vector<ListEvent> told;
  } cases[] = {
      {__LINE__, SELFLAG_TAKEFOCUS, 5, true, false, a11y::SelectAnswer::takeFocus, 4, {{selection, 5}}},
      {__LINE__, SELFLAG_TAKEFOCUS, 5, true, true, a11y::SelectAnswer::takeFocus, 4, {{selection, 5}, {focus, 5}}},
      {__LINE__, SELFLAG_TAKEFOCUS, 5, false, false, a11y::SelectAnswer::focusRefused, 2, {}},
      {__LINE__, SELFLAG_TAKEFOCUS | SELFLAG_TAKESELECTION, 5, true, false, a11y::SelectAnswer::takeFocus, 4,
       {{selection, 5}}},
      {__LINE__, SELFLAG_TAKEFOCUS | SELFLAG_TAKESELECTION, 5, false, false, a11y::SelectAnswer::focusRefused, 4,
       {{selection, 5}}},
      {__LINE__, SELFLAG_TAKESELECTION, 5, false, false, a11y::SelectAnswer::done, 4, {{selection, 5}}},
      {__LINE__, SELFLAG_TAKEFOCUS, 3, true, true, a11y::SelectAnswer::takeFocus, 2, {}},
      // The list itself takes the focus but is no item to select.
      {__LINE__, SELFLAG_TAKEFOCUS, 0, true, false, a11y::SelectAnswer::takeFocus, 2, {}},
      {__LINE__, SELFLAG_TAKEFOCUS, 0, false, false, a11y::SelectAnswer::focusRefused, 2, {}},
      {__LINE__, SELFLAG_TAKESELECTION, 0, true, false, a11y::SelectAnswer::invalid, 2, {}},
      {__LINE__, SELFLAG_NONE, 5, true, false, a11y::SelectAnswer::done, 2, {}},
      // A list of one selection has no range and no second selection.
      {__LINE__, SELFLAG_TAKEFOCUS | SELFLAG_EXTENDSELECTION, 5, true, false, a11y::SelectAnswer::invalid, 2, {}},
      {__LINE__, SELFLAG_ADDSELECTION, 5, true, false, a11y::SelectAnswer::invalid, 2, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("row at line " + std::to_string(c.line));
    // A new world for each row, so that neither the selection nor the announcements of one row
    // reach the next.
    testing::World w;
    // Index 2 is child 3. This setting-up must not count as an announcement, since some rows
    // expect none at all.
    w.window.select(CheckedList::trainer, 2);
    // The focus inside the window is set apart from windowHasFocus, which is handed to select() as
    // an argument. The first row has the window focused while the list is not.
    if (c.listFocused) w.window.focusedList = CheckedList::trainer;
    EXPECT_EQ(a11y::select(w.session, CheckedList::trainer, c.child, c.flags, c.windowHasFocus), c.answer);
    EXPECT_EQ(w.window.selectedTrainer, c.selectedAfter);
    std::vector<Announced> told;
    // The order counts, as the two vectors are compared element by element.
    for (const ListEvent& e : c.told) told.push_back({CheckedList::trainer, e, false});
    EXPECT_EQ(w.window.announced, told);
    EXPECT_TRUE(w.window.marksShown.empty()) << "selecting marks nothing";
  }
}

TEST(ListAccessibilityTest, TheDefaultActionTogglesThroughTheItemsHandler) {
  using namespace testing::documented;
  // The rows cover the first and last Trainer items and the first Time item. Every child must name
  // an existing item, because the result of findItem() is dereferenced unchecked by the test.
  const struct {
    int line;
    CheckedList list;
    long child;
    const char* applied;
    const char* removed;
  } cases[] = {
      {__LINE__, CheckedList::trainer, 1, "Health patched!", "Health unpatched!"},
      {__LINE__, CheckedList::trainer, 7, "Juggernaut enabled!", "Juggernaut disabled!"},
      {__LINE__, CheckedList::time, 1, "Time frozen!", "Time unfrozen!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("row at line " + std::to_string(c.line));
    testing::World w(testing::unpatchedGame());
    const Item& documented = *findItem(c.list, static_cast<int>(c.child) - 1);
    // For an item based on the time record, probe is an offset to be added to that record's
    // address; for the others it is already the address to read.
    const GameAddress probe =
        documented.base == Base::timeRecord ? testing::timeRecord + documented.probe : documented.probe;

    // The call says neither on nor off, so the two identical calls can differ only through the
    // state that the first one leaves behind. A refused call ends the test, as the checks after it
    // would describe a change that was never made.
    ASSERT_TRUE(a11y::doDefaultAction(w.session, c.list, c.child));
    // Reads as many bytes as the documented patch has, then compares them all. The status and the
    // mark are checked too, so the game, the message and the list must agree.
    EXPECT_EQ(w.game.peek(probe, documented.marked.size()), documented.marked) << "the patch is in the game";
    EXPECT_EQ(w.window.status(), c.applied);
    EXPECT_TRUE(w.window.checked(c.list, static_cast<int>(c.child) - 1));

    ASSERT_TRUE(a11y::doDefaultAction(w.session, c.list, c.child));
    EXPECT_NE(w.game.peek(probe, documented.marked.size()), documented.marked) << "and out again";
    EXPECT_EQ(w.window.status(), c.removed);
    EXPECT_FALSE(w.window.checked(c.list, static_cast<int>(c.child) - 1));
  }
}

TEST(ListAccessibilityTest, TheListItselfAndIdsPastTheItemsHaveNoDefaultAction) {
  // 0 is the list itself, 8 is one past the seven items, and -1 lies below every id.
  for (const long child : {0L, 8L, -1L}) {
    SCOPED_TRACE(child);
    testing::World w(testing::unpatchedGame());
    EXPECT_FALSE(a11y::doDefaultAction(w.session, CheckedList::trainer, child));
    EXPECT_TRUE(w.window.marksShown.empty());
    // The status still reads a single space and no mark was shown, so a refused action leaves no
    // trace in the window.
    EXPECT_EQ(w.window.status(), " ");
  }
}

}  // namespace
}  // namespace marrowkit
