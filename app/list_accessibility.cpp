/*
 * Answers a screen reader's questions about a checked list from the item rows, the control layout
 * and a snapshot of selection and focus. Child 0 is the list and items count from 1, so ids are
 * converted before they index anything. Questions leave the session untouched; select and
 * doDefaultAction change it through the same list and click functions that the rest of the program
 * uses.
 */
#include "app/list_accessibility.h"

#include "app/control_actions.h"
#include "app/hover.h"
#include "app/layout.h"
#include "app/list_events.h"
#include "app/window_events.h"
#include "patches/lists.h"

namespace marrowkit::accessibility {
namespace {

// The list is named by the tab of the page that holds it, the page's text.
std::wstring_view pageTitleOf(CheckedList list) {
  // Goes from the list's control to its page, so the trainer list is named "Trainer". The inner
  // result is used unchecked because both list ids have a row in the control table.
  const layout::Control* page = layout::findControl(layout::findControl(layout::listControl(list))->parent);
  return page ? page->text : std::wstring_view();
}

}  // namespace

int childCount(CheckedList list) { return static_cast<int>(itemsOf(list).size()); }

bool validChild(CheckedList list, long child) { return child >= childSelf && child <= childCount(list); }

// The child must have passed validChild, as the index is used without a check. An item that is
// selected, focused and marked gets state 0x300016. For the list itself, marked is ignored.
Answer answer(const ListNow& now, long child, bool marked) {
  if (child == childSelf) {
    return {roleList, stateFocusable | (now.focused ? stateFocused : 0), pageTitleOf(now.list), {}, {}};
  }
  const int index = itemOfChild(child);
  const bool selected = index == now.selected;
  long state = stateSelectable | stateFocusable;
  if (selected) state |= stateSelected;
  if (selected && now.focused) state |= stateFocused;
  if (marked) state |= stateChecked;
  return {roleCheckButton, state, itemsOf(now.list)[static_cast<std::size_t>(index)].text,
          layout::hoverHelp(now.list, index).help, marked ? L"Uncheck" : L"Check"};
}

long navigate(CheckedList list, long from, long direction) {
  const long last = childCount(list);
  // Direction has a fixed underlying type, so an unknown number converts safely and ends in
  // default, as left and right do. Movement does not wrap: next from the last item gives noChild.
  switch (static_cast<Direction>(direction)) {
    case Direction::firstChild:
      if (from == childSelf) return 1;
      break;
    case Direction::lastChild:
      if (from == childSelf) return last;
      break;
    case Direction::next:
    case Direction::down:
      if (from != childSelf && from < last) return from + 1;
      break;
    case Direction::previous:
    case Direction::up:
      if (from != childSelf && from > 1) return from - 1;
      break;
    default:
      break;
  }
  return noChild;
}

long focusChild(const ListNow& now) {
  if (!now.focused) return noChild;
  return now.selected >= 0 ? childOfItem(now.selected) : childSelf;
}

// Unlike focusChild, this ignores the keyboard focus: a selection counts even in an unfocused
// list.
long selectionChild(const ListNow& now) {
  if (now.selected < 0) return noChild;
  return childOfItem(now.selected);
}

long hitChild(int item, bool insideList) {
  if (!insideList) return noChild;
  return item >= 0 ? childOfItem(item) : childSelf;
}

SelectAnswer select(Session& session, CheckedList list, long child, long flags, bool windowHasFocus) {
  const bool focusAsked = (flags & selectTakeFocus) != 0;
  const bool focus = focusAsked && windowHasFocus;
  const bool moves = (flags & selectTakeSelection) != 0;
  // Checked before anything changes, so an invalid request leaves the selection alone.
  if ((flags & ~(selectTakeFocus | selectTakeSelection)) != 0 || (child == childSelf && moves))
    return SelectAnswer::invalid;
  // A refused focus does not cancel a requested selection: with both flags and no window focus,
  // the item is selected and the answer is still focusRefused.
  if (child != childSelf && (moves || focus)) selectItem(session, list, itemOfChild(child));
  return focus ? SelectAnswer::takeFocus : focusAsked ? SelectAnswer::focusRefused : SelectAnswer::done;
}

bool doDefaultAction(Session& session, CheckedList list, long child) {
  if (child == childSelf || !validChild(list, child)) return false;
  markClicked(session, list, itemOfChild(child));
  return true;
}

}  // namespace marrowkit::accessibility
