// From the game to the window: which patches are active, the player's values
// and the hour, read into the marks, the boxes and the slider.
#pragma once

#include "platform/session.h"

namespace marrowkit {

// Reads which patches are active, the player's values and the hour into the
// window. Uses the caller's handle; writes nothing to the game.
void checkPatchStatus(Session& session, GameMemory& hProc);

}  // namespace marrowkit
