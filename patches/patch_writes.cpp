#include "patches/patch_writes.h"

#include <optional>
#include <string>

#include "game/addresses.h"
#include "game/write_refused.h"
#include "patches/catalogue.h"

namespace marrowkit {
namespace {

bool uses(const PatchDefinition& definition, PatchBase base) {
  for (const PatchWrite& w : definition.writes())
    if (w.base == base) return true;
  return false;
}

std::optional<GameAddress> readPointer(GameMemory& hProc, GameAddress cell) {
  std::uint32_t pointer = 0;
  if (!hProc.readValue(cell, pointer)) return std::nullopt;
  return pointer;
}

}  // namespace

PatchOutcome writePatch(Session& session, int SEL, bool apply) {
  if (SEL < 0 || SEL >= patchCount) return PatchOutcome::none;
  const PatchDefinition& definition = patchCatalogue[static_cast<std::size_t>(SEL)];
  auto hProc = session.openGame();

  // The records' addresses are read before anything is written, so a patch
  // whose record is out of reach writes nothing at all.
  std::optional<GameAddress> entity;
  std::optional<GameAddress> timeRecord;
  if (uses(definition, PatchBase::playerEntity))
    entity = readPointer(*hProc, session.playerBlockAddress + player_block::entity);
  if (uses(definition, PatchBase::timeRecord)) {
    timeRecord = readPointer(*hProc, timeAddress);
    if (!timeRecord) {
      couldntWrite(session);
      return PatchOutcome::refused;
    }
  }

  bool everyWriteMade = true;
  for (const PatchWrite& w : definition.writes()) {
    GameAddress address = w.address;
    if (w.base == PatchBase::playerEntity) {
      if (!entity) continue;  // no entity to hide the crosshair of; the code patch still holds
      address += *entity;
    } else if (w.base == PatchBase::timeRecord) {
      address += *timeRecord;
    }
    const PatchBytes& bytes = w.bytes(apply);
    if (hProc->write(address, bytes.data.data(), bytes.size)) continue;
    if (w.gate) {
      couldntWrite(session);
      return PatchOutcome::refused;
    }
    // Keep going: the remaining writes are independent, and a half-made
    // patch must not be reported as made.
    everyWriteMade = false;
  }

  return everyWriteMade ? PatchOutcome::made : PatchOutcome::partial;
}

void reportPatch(Session& session, int SEL, bool apply, PatchOutcome outcome) {
  if (outcome == PatchOutcome::partial) {
    couldntWrite(session);
    return;
  }
  if (outcome != PatchOutcome::made) return;  // nothing to say, or said already
  const PatchDefinition& definition = patchCatalogue[static_cast<std::size_t>(SEL)];
  session.window.setStatus(std::string(definition.prefix) +
                           std::string(apply ? definition.appliedSuffix : definition.removedSuffix));
}

}  // namespace marrowkit
