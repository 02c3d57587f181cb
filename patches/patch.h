// Applies (tf != 0) or removes (tf == 0) trainer patch SEL, 0..9, in the game.
#pragma once

#include "game/session.h"

namespace marrowkit {

// How far a patch got; the status line has said so already.
enum class PatchOutcome {
  none,     // SEL names no patch: nothing written, nothing shown
  refused,  // the gate write (or the record it goes to) failed: the game is as it was
  partial,  // the gate write landed, a later write failed
  made,     // every write landed
};

PatchOutcome patch(Session& session, int SEL, int tf);

}  // namespace marrowkit
