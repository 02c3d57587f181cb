// The two halves of a patch that every caller shares: writing its bytes and
// saying on the status line how that went.
#pragma once

#include "platform/session.h"

namespace marrowkit {

// How far a patch got.
enum class PatchOutcome {
  none,     // SEL names no patch: nothing written, nothing shown
  refused,  // the gate write (or the record it goes to) failed: the game is as it was
  partial,  // the gate write landed, a later write failed
  made,     // every write landed
};

// Writes the applied (or the original) bytes of patch SEL. Only a refusal is
// reported here; what follows the writes is the caller's to add.
PatchOutcome writePatch(Session& session, int SEL, bool apply);
// The status line after the writes: the patch's own text when it was made,
// the failed write when it was partial, nothing otherwise.
void reportPatch(Session& session, int SEL, bool apply, PatchOutcome outcome);

}  // namespace marrowkit
