// What screen readers are told when a checked list changes: every shown mark
// and every moved selection of the two lists goes through here, so that a
// click, Space, a hotkey, the read-back and a screen reader's own toggle are
// announced alike.
#pragma once

#include <optional>

#include "platform/session.h"

namespace marrowkit {

// A screen reader's child id of item `index`.
constexpr int childOfItem(int index) { return index + 1; }
constexpr int itemOfChild(long child) { return static_cast<int>(child) - 1; }

// The event a mark that showed `was` and now shows `now` raises, if any.
std::optional<ListEvent> markEvent(int index, bool was, bool now);

// The events, in order, that the selection moving to `selected` raises: the
// new item is selected, and it has the focus too while the list has it.
// Nothing for no selection.
struct ListEvents {
  ListEvent events[2];
  int count = 0;
};
ListEvents selectionEvents(int selected, bool listFocused);

// Shows a mark (mirrorMark), then announces it if it changed.
void showMark(Session& session, CheckedList list, int index, bool mark);
// Selects an item (select) and announces it, unless it was already selected.
void selectItem(Session& session, CheckedList list, int index);
// The selection moved to `selected` by the list's own doing (a click, an
// arrow key), or the list took the focus: announces where it now is.
void selectionShown(Session& session, CheckedList list, int selected);

}  // namespace marrowkit
