#include "patches/readback.h"

#include <array>
#include <cstring>

#include "game/addresses.h"
#include "patches/catalogue.h"
#include "patches/lists.h"
#include "patches/shown_mark.h"
#include "tools/number_rules.h"

namespace marrowkit {
namespace {

// The list items' rows against the catalogue and the order of the read-back,
// so that a row that cannot work does not compile.
constexpr bool rowsHold() {
  std::size_t onePatchResetsHeat = 0;
  for (std::size_t row = 0; row < std::size(listItemTable); ++row) {
    const ListItem& item = listItemTable[row];
    // The trainer list's rows, then the time list's: itemsOf cuts the table there.
    if (item.list != (row < trainerItemCount ? CheckedList::trainer : CheckedList::time)) return false;
    if (item.patchId < 1 || item.patchId >= patchCount) return false;  // 0: the crash fixes
    const PatchWrite& gate = patchCatalogue[static_cast<std::size_t>(item.patchId)].gateWrite();
    if (item.probeWidth == 0 || item.probeWidth > gate.applied.size) return false;
    // A probe into the time record is read while the read-back holds that record.
    if ((gate.base == PatchBase::timeRecord) != (item.step == ReadBackStep::inTimeRecord)) return false;
    if (gate.base == PatchBase::playerEntity) return false;  // the read-back holds no entity
    onePatchResetsHeat += patchCatalogue[static_cast<std::size_t>(item.patchId)].resetsHeat;
  }
  return onePatchResetsHeat == 1;
}
static_assert(rowsHold(), "a list item row does not fit its list, its patch or the read-back");

// Marks the item when the game holds the leading bytes of its patch's
// applied gate; a failed read leaves the mark alone.
void probe(Session& session, GameMemory& hProc, const ListItem& item, GameAddress recordBase) {
  const PatchWrite& gate = patchCatalogue[static_cast<std::size_t>(item.patchId)].gateWrite();
  const std::size_t width = item.probeWidth;  // within the gate's bytes: see rowsHold
  std::array<std::uint8_t, PatchBytes::capacity> found{};
  const GameAddress address = gate.base == PatchBase::fixed ? gate.address : recordBase + gate.address;
  if (!hProc.read(address, found.data(), width)) return;
  const bool applied = std::memcmp(found.data(), gate.applied.data.data(), width) == 0;
  showMark(session, item.list, item.index, applied);
}

// Probes every item whose row puts it at this step of the read-back, in the
// order of the rows.
void probeStep(Session& session, GameMemory& hProc, ReadBackStep step, GameAddress recordBase = 0) {
  for (const ListItem& item : listItems())
    if (item.step == step) probe(session, hProc, item, recordBase);
}

struct ValueBox {
  GameAddress offset;  // in the player block
  TextBox box;
};
constexpr ValueBox valueBoxes[] = {
    {player_block::weaponParts, TextBox::weapon}, {player_block::armorParts, TextBox::armor},
    {player_block::vehicleParts, TextBox::vehicle}, {player_block::money, TextBox::money},
    {player_block::chaos, TextBox::chaos},
};

constexpr float lastHour = 24.0f;

void showHour(TrainerWindow& window, float hour) {
  if (hour > lastHour) {
    window.setHourSlider(static_cast<int>(lastHour));
  } else if (hour >= 0.0f) {
    window.setHourSlider(static_cast<int>(hour));
  }
  // Below zero or not a number: the slider has no place for it and stays put.
}

}  // namespace

void checkPatchStatus(Session& session, GameMemory& hProc) {
  TrainerWindow& window = session.window;
  probeStep(session, hProc, ReadBackStep::beforeValues);

  for (const ValueBox& value : valueBoxes) {
    std::int32_t number = 0;
    if (hProc.readValue(session.playerBlockAddress + value.offset, number)) {
      window.setText(value.box, formatInteger(number, session.numberFormat));
    }
  }

  std::uint32_t heatRecord = 0;
  if (hProc.readValue(heatPointerAddress, heatRecord)) {
    float level = 0;
    if (hProc.readValue(heatRecord + heat_record::level, level)) {
      window.setText(TextBox::heat, formatFixed(level, session.numberFormat));
    }
  }

  std::uint32_t timeRecord = 0;
  if (hProc.readValue(timeAddress, timeRecord)) {
    probeStep(session, hProc, ReadBackStep::inTimeRecord, timeRecord);
    float hour = 0;
    if (hProc.readValue(timeRecord + time_record::hour, hour)) showHour(window, hour);
  }

  probeStep(session, hProc, ReadBackStep::last);
}

}  // namespace marrowkit
