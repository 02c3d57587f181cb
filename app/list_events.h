// What screen readers are told when the selection of a checked list moves:
// a hotkey's toggle, a click, an arrow key, a screen reader's own selection
// and the list taking the focus are announced alike, each once it shows.
// A change of a mark is told where the mark is shown (patches/shown_mark.h).
#pragma once

#include "platform/session.h"

namespace marrowkit {

// Selects an item (select) and announces it, unless it was already selected.
void selectItem(Session& session, CheckedList list, int index);
// The selection moved to `selected` by the list's own doing (a click, an
// arrow key), or the list took the focus: the item there (none for -1) is
// announced as selected, and as focused too while the list has the focus.
void selectionShown(Session& session, CheckedList list, int selected);

}  // namespace marrowkit
