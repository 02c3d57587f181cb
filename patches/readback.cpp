#include "patches/readback.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

#include "game/addresses.h"
#include "patches/catalogue.h"
#include "patches/list_events.h"
#include "patches/lists.h"
#include "patches/patch.h"
#include "tools/number_rules.h"

namespace marrowkit {
namespace {

// Marks the item when the game holds the leading bytes of its patch's
// applied gate; a failed read leaves the mark alone.
void probe(Session& session, GameMemory& hProc, const ListItem& item, GameAddress recordBase) {
  const PatchWrite& gate = patchCatalogue[static_cast<std::size_t>(item.patchId)].gateWrite();
  const std::size_t width = std::min(item.probeWidth, gate.applied.size);
  std::array<std::uint8_t, PatchBytes::capacity> found{};
  const GameAddress address = gate.base == PatchBase::fixed ? gate.address : recordBase + gate.address;
  if (!hProc.read(address, found.data(), width)) return;
  const bool applied = std::memcmp(found.data(), gate.applied.data.data(), width) == 0;
  showMark(session, item.list, item.index, applied);
}

void probeItem(Session& session, GameMemory& hProc, CheckedList list, int index,
               GameAddress recordBase = 0) {
  if (auto item = findListItem(list, index)) probe(session, hProc, *item, recordBase);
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

void itemCheck(Session& session, CheckedList list, int index, bool newMark) {
  if (auto item = findListItem(list, index)) patch(session, item->patchId, newMark ? 1 : 0);
}

}  // namespace

void checkPatchStatus(Session& session, GameMemory& hProc) {
  TrainerWindow& window = session.window;
  // Items 0 to 5 first; "Resist Explosions" (item 6) is read last.
  for (int index = 0; index < 6; ++index) probeItem(session, hProc, CheckedList::trainer, index);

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
    probeItem(session, hProc, CheckedList::time, 0, timeRecord);
    probeItem(session, hProc, CheckedList::time, 1, timeRecord);
    float hour = 0;
    if (hProc.readValue(timeRecord + time_record::hour, hour)) showHour(window, hour);
  }

  probeItem(session, hProc, CheckedList::trainer, 6);
}

void checkedListBox1_ItemCheck(Session& session, int index, bool newMark) {
  itemCheck(session, CheckedList::trainer, index, newMark);
}

void checkedListBox2_ItemCheck(Session& session, int index, bool newMark) {
  itemCheck(session, CheckedList::time, index, newMark);
}

}  // namespace marrowkit
