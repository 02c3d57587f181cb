#include "patches/heat.h"

#include <string>

#include "game/addresses.h"
#include "game/write_refused.h"
#include "patches/catalogue.h"
#include "patches/lists.h"
#include "patches/patch_writes.h"
#include "patches/shown_mark.h"
#include "tools/editor.h"
#include "tools/number_rules.h"

namespace marrowkit {
namespace {

// Anti-Heat's item: the one whose patch also puts the heat at zero. Only
// where it stands, so that its texts stay in the lists' table alone.
struct ItemPlace {
  CheckedList list;
  int index;
  int patchId;
};
constexpr ItemPlace antiHeatItem = [] {
  for (const ListItem& item : listItemTable)
    if (patchCatalogue[static_cast<std::size_t>(item.patchId)].resetsHeat)
      return ItemPlace{item.list, item.index, item.patchId};
  return ItemPlace{};  // not reached: the read-back's check of the rows fails first
}();

}  // namespace

bool editFloat(Session& session, TextBox box) {
  if (box != TextBox::heat) return false;
  TrainerWindow& window = session.window;
  auto hProc = session.openGame();

  float level = 0.0f;
  const std::string text = window.text(box);
  if (text.empty()) {
    window.setText(box, zeroHeatText(session.numberFormat));
  } else if (auto parsed = parseHeat(text, session.numberFormat)) {
    level = *parsed;
  } else {
    window.setStatus(invalidValueText);
    return false;
  }

  std::uint32_t record = 0;
  const bool recordKnown = hProc->readValue(heatPointerAddress, record);

  const std::uint8_t active = level > 0.0f ? 1 : 0;
  bool antiHeatFullyRemoved = true;
  if (active && window.checked(antiHeatItem.list, antiHeatItem.index)) {
    // Anti-Heat would hold the heat at zero; take it out and mirror that.
    const PatchOutcome removal = writePatch(session, antiHeatItem.patchId, false);
    reportPatch(session, antiHeatItem.patchId, false, removal);
    if (removal == PatchOutcome::refused) {
      // The game still holds Anti-Heat, so the item stays marked; the removal
      // has reported the failed write, and the edit stops there.
      return false;
    }
    showMark(session, antiHeatItem.list, antiHeatItem.index, false);
    antiHeatFullyRemoved = removal == PatchOutcome::made;
  }

  if (!recordKnown) {
    couldntWrite(session);
    return false;
  }
  const bool activeWritten = hProc->writeValue(record + heat_record::active, active);
  const bool levelWritten = hProc->writeValue(record + heat_record::level, level);
  if (activeWritten && levelWritten && antiHeatFullyRemoved) {
    window.setStatus("Heat edited!");
    return true;
  }
  // A level without its active flag is not the edit the user asked for.
  couldntWrite(session);
  return false;
}

bool resetHeat(Session& session) {
  session.window.setText(TextBox::heat, zeroHeatText(session.numberFormat));
  return editFloat(session, TextBox::heat);
}

}  // namespace marrowkit
