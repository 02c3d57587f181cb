// What a checked list answers a screen reader through Active Accessibility:
// the list and each item with its role, state, name, description and default
// action, which child lies next to which, and a screen reader's own toggle.
// The values are MSAA's (oleacc.h); the Win32 object only gathers the list's
// selection and focus and passes these answers on.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/session.h"

namespace marrowkit::accessibility {

inline constexpr long childSelf = 0;  // CHILDID_SELF: the list itself
inline constexpr long noChild = -1;   // the answer "none"

inline constexpr long roleList = 0x21;         // ROLE_SYSTEM_LIST
inline constexpr long roleCheckButton = 0x2C;  // ROLE_SYSTEM_CHECKBUTTON

inline constexpr long stateSelected = 0x2;         // STATE_SYSTEM_SELECTED
inline constexpr long stateFocused = 0x4;          // STATE_SYSTEM_FOCUSED
inline constexpr long stateChecked = 0x10;         // STATE_SYSTEM_CHECKED
inline constexpr long stateFocusable = 0x100000;   // STATE_SYSTEM_FOCUSABLE
inline constexpr long stateSelectable = 0x200000;  // STATE_SYSTEM_SELECTABLE

// What the Win32 list shows at the moment of the question.
struct ListNow {
  CheckedList list;
  int selected;  // -1: none
  bool focused;  // the list has the keyboard focus
};

struct Answer {
  long role;
  long state;
  std::wstring_view name;
  std::wstring_view description;    // empty: none
  std::wstring_view defaultAction;  // empty: none
};

int childCount(CheckedList list);
// Whether `child` names the list or one of its items.
bool validChild(CheckedList list, long child);
// The answers of `child` (valid), whose mark shows `marked`.
Answer answer(const ListNow& now, long child, bool marked);

// MSAA's navigation directions (NAVDIR_*).
enum class Direction : long { up = 1, down = 2, left = 3, right = 4, next = 5, previous = 6,
                              firstChild = 7, lastChild = 8 };
// The child `direction` leads to from `from` (valid); noChild where it leads nowhere.
long navigate(CheckedList list, long from, long direction);

// The child that the selection or the focus names: the selected item, or
// the list itself when it has the focus but no item is selected; noChild
// for none.
long focusChild(const ListNow& now);
long selectionChild(const ListNow& now);
// The child under a point: `item` is the item there, -1 for none, and
// `insideList` whether the point lies on the list at all.
long hitChild(int item, bool insideList);

// MSAA's selection flags (SELFLAG_*) that a list of one selection takes.
inline constexpr long selectTakeFocus = 0x1;      // SELFLAG_TAKEFOCUS
inline constexpr long selectTakeSelection = 0x2;  // SELFLAG_TAKESELECTION

// A screen reader's accSelect(flags, child) on a valid `child`. Focus follows
// the selection here, so an item takes the focus by becoming the selection
// first; the list then takes the keyboard focus, but only while
// `windowHasFocus` (the focus lies in the list's window): Windows lets the
// flag act only where the parent already has the focus, and taking it from
// the background would activate the trainer.
enum class SelectAnswer {
  invalid,       // E_INVALIDARG: an unknown flag, or the list itself to select
  done,          // S_OK
  takeFocus,     // S_OK once the list has taken the keyboard focus, which it is to do now
  focusRefused,  // S_FALSE: the focus was asked for, but the window lacks it
};
SelectAnswer select(Session& session, CheckedList list, long child, long flags, bool windowHasFocus);

// A screen reader's default action on item `child`: the toggle a click makes.
// False (nothing done) for the list itself or an id out of range.
bool doDefaultAction(Session& session, CheckedList list, long child);

}  // namespace marrowkit::accessibility
