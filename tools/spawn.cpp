#include "tools/spawn.h"

#include <cstdint>

#include "game/addresses.h"
#include "game/write_refused.h"
#include "tools/editor.h"
#include "tools/spawn_text.h"

namespace marrowkit {

void spawn(Session& session, TextBox box) {
  session.window.setText(TextBox::money, "99999999");
  edit(session, TextBox::money);

  const SpawnRequest request = parseSpawnText(session.window.text(box));
  auto hProc = session.openGame();
  // The flag goes last and only after every value landed: the game acts on
  // the flag alone, and must never act on a request that is half written.
  const std::uint8_t pending = 1;
  const bool idWritten = hProc->writeValue(vehicleIdAddress, request.vehicleId);
  const bool written = idWritten && hProc->writeValue(spawnKindAddress, request.kind) &&
                       hProc->writeValue(spawnObjectAddress, request.objectNumber) &&
                       hProc->writeValue(spawnRequestAddress, pending);
  if (written) return;
  // A vehicle id left in its slot without its request would turn the game's
  // own next vehicle into it: mark the slot empty again, as the game's side
  // does once it has used an id.
  constexpr std::uint8_t emptySlot = 0xFF;
  if (idWritten && static_cast<std::uint8_t>(request.vehicleId) != emptySlot) {
    hProc->writeValue(vehicleIdAddress, emptySlot);
  }
  couldntWrite(session);
}

}  // namespace marrowkit
