#include "game/injected_routines.h"

#include "game/addresses.h"

namespace marrowkit {

std::span<const RoutinePlacement> routinePlacements() {
  static constexpr RoutinePlacement placements[] = {
      {injectthis, codeCave, gameLoop, HookKind::padded},
      {injectthis_end, codeCave2, vehicleOverride, HookKind::padded, vehicleIdAddress},
      {injectthis_end2, codeCave3, spawnOverride, HookKind::bare},
  };
  return placements;
}

bool writeHook(GameMemory& hProc, const RoutinePlacement& placement) {
  if (placement.hook == HookKind::padded)
    return hProc.writeValue(placement.site, paddedNearJump(placement.site, placement.cave));
  return hProc.writeValue(placement.site, nearJump(placement.site, placement.cave));
}

}  // namespace marrowkit
