#include "game/inject.h"

#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

#include "game/hex.h"
#include "game/injected_routines.h"

namespace marrowkit {
namespace {

struct StepTexts {
  std::string_view complete;
  std::string_view fail;  // followed directly by the three numbers
};

// One per routine placement, in the same order.
constexpr StepTexts stepTexts[] = {
    {"1st injection complete!!", "1st injection fail! "},
    {"2nd injection complete!!", "2nd injection fail! "},
    {"3rd injection complete!!", "3rd injection fail!"},
};

// The numbers name the block as it lies in the trainer's own memory: its
// length, the address just past it and the address of its first byte.
std::string failureText(std::string_view prefix, const RoutinePlacement& placement) {
  const auto first = reinterpret_cast<std::uintptr_t>(placement.routine.data());
  const auto pastEnd = first + placement.routine.size();
  return std::string(prefix) + upperHex(placement.routine.size()) + " " + upperHex(pastEnd) + " " +
         upperHex(first);
}

// Every write of a step is checked: a routine whose slot mark or jump did not
// land does not work, and calling it complete would hide that. The hook comes
// last, so a failure before it leaves the game's own code untouched.
bool install(GameMemory& hProc, const RoutinePlacement& placement) {
  if (!hProc.write(placement.cave, placement.routine.data(), placement.routine.size()))
    return false;
  if (placement.emptySlot != 0) {
    const std::uint8_t empty = 0xFF;
    if (!hProc.writeValue(placement.emptySlot, empty)) return false;
  }
  return writeHook(hProc, placement);
}

}  // namespace

void testCodeInject(Session& session, GameMemory& hProc) {
  const auto placements = routinePlacements();
  for (std::size_t i = 0; i < placements.size() && i < std::size(stepTexts); ++i) {
    if (install(hProc, placements[i]))
      session.window.setStatus(stepTexts[i].complete);
    else
      session.window.setStatus(failureText(stepTexts[i].fail, placements[i]));
  }
}

}  // namespace marrowkit
