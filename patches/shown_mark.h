// An item's check mark as the window shows it. Every shown mark goes through
// here, from the read-back, the heat edit and a click's or hotkey's change,
// so that screen readers are told of each change alike, once it shows.
#pragma once

#include "platform/session.h"

namespace marrowkit {

// Shows a mark (mirrorMark); a change of the shown mark then raises a state
// change of the item.
void showMark(Session& session, CheckedList list, int index, bool mark);

}  // namespace marrowkit
