#include "patches/patch.h"

#include "patches/catalogue.h"
#include "patches/heat.h"

namespace marrowkit {

PatchOutcome patch(Session& session, int SEL, int tf) {
  const bool apply = tf != 0;
  PatchOutcome outcome = writePatch(session, SEL, apply);
  if (outcome == PatchOutcome::none || outcome == PatchOutcome::refused) return outcome;
  // The heat reset is part of applying Anti-Heat: when it does not land, the
  // failure shows instead of the patch's success text.
  if (apply && patchCatalogue[static_cast<std::size_t>(SEL)].resetsHeat && !resetHeat(session)) {
    outcome = PatchOutcome::partial;
  }
  reportPatch(session, SEL, apply, outcome);
  return outcome;
}

}  // namespace marrowkit
