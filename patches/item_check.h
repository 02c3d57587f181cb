// From the lists' marks to the game: the two lists' mark-change handlers.
#pragma once

#include "platform/session.h"

namespace marrowkit {

// A user's or a hotkey's mark change, reported before it takes effect: the
// item's patch is applied (newMark) or removed. An index without a row in
// the list's items calls nothing.
void checkedListBox1_ItemCheck(Session& session, int index, bool newMark);
void checkedListBox2_ItemCheck(Session& session, int index, bool newMark);

}  // namespace marrowkit
