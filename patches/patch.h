// Applies (tf != 0) or removes (tf == 0) trainer patch SEL, 0..9, in the game.
#pragma once

#include "patches/patch_writes.h"
#include "platform/session.h"

namespace marrowkit {

// The status line has said how far it got when it returns.
PatchOutcome patch(Session& session, int SEL, int tf);

}  // namespace marrowkit
