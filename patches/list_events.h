// What screen readers are told when a checked list changes: every shown mark
// and every moved selection of the two lists goes through here, so that a
// click, Space, a hotkey, the read-back and a screen reader's own toggle are
// announced alike, each once the change shows.
#pragma once

#include "platform/session.h"

namespace marrowkit {

// A screen reader's child id of item `index`, and back.
constexpr int childOfItem(int index) { return index + 1; }
constexpr int itemOfChild(long child) { return static_cast<int>(child) - 1; }

// Shows a mark (mirrorMark); a change of the shown mark then raises a state
// change of the item.
void showMark(Session& session, CheckedList list, int index, bool mark);
// Selects an item (select) and announces it, unless it was already selected.
void selectItem(Session& session, CheckedList list, int index);
// The selection moved to `selected` by the list's own doing (a click, an
// arrow key), or the list took the focus: the item there (none for -1) is
// announced as selected, and as focused too while the list has the focus.
void selectionShown(Session& session, CheckedList list, int selected);

}  // namespace marrowkit
