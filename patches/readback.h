// From the game to the window (checkPatchStatus) and from the lists' marks to
// the game (the two mark-change handlers).
#pragma once

#include "platform/session.h"

namespace marrowkit {

// Reads which patches are active, the player's values and the hour into the
// window. Uses the caller's handle; writes nothing to the game.
void checkPatchStatus(Session& session, GameMemory& hProc);

// A user's or a hotkey's mark change, reported before it takes effect.
void checkedListBox1_ItemCheck(Session& session, int index, bool newMark);
void checkedListBox2_ItemCheck(Session& session, int index, bool newMark);

}  // namespace marrowkit
