#include "tools/editor.h"

#include <optional>
#include <string>

#include "game/addresses.h"
#include "game/write_refused.h"
#include "tools/number_rules.h"

namespace marrowkit {
namespace {

constexpr std::int32_t armorLimit = 4;

struct IntegerField {
  TextBox box;
  GameAddress offset;  // in the player block
  std::string_view edited;
};

constexpr IntegerField integerFields[] = {
    {TextBox::weapon, player_block::weaponParts, "Weapon parts edited!"},
    {TextBox::armor, player_block::armorParts, "Armor parts edited!"},
    {TextBox::vehicle, player_block::vehicleParts, "Vehicle parts edited!"},
    {TextBox::money, player_block::money, "Money edited!"},
    {TextBox::chaos, player_block::chaos, "Chaos edited!"},
};

const IntegerField* findIntegerField(TextBox box) {
  for (const IntegerField& field : integerFields)
    if (field.box == box) return &field;
  return nullptr;
}

}  // namespace

void edit(Session& session, TextBox box) {
  const IntegerField* field = findIntegerField(box);
  if (!field) return;
  TrainerWindow& window = session.window;
  auto hProc = session.openGame();

  std::int32_t value = 0;
  const std::string text = window.text(box);
  if (text.empty()) {
    window.setText(box, "0");
  } else if (auto parsed = parseInteger(text, session.numberFormat)) {
    value = *parsed;
  } else {
    window.setStatus(invalidValueText);
    return;
  }

  if (box == TextBox::armor && value > armorLimit) {
    value = armorLimit;
    window.setText(box, formatInteger(armorLimit, session.numberFormat));
  }

  if (hProc->writeValue(session.playerBlockAddress + field->offset, value)) {
    window.setStatus(field->edited);
  } else {
    couldntWrite(session);
  }
}

void checkValue(Session& session, EditorMemory& memory, TextBox box) {
  TrainerWindow& window = session.window;
  const std::string text = window.text(box);
  const NumberFormat& format = session.numberFormat;

  bool accepted = false;
  switch (box) {
    case TextBox::money:
    case TextBox::chaos:
    case TextBox::weapon:
    case TextBox::armor:
      accepted = text.empty() || parseInteger(text, format).has_value();
      break;
    case TextBox::heat:
      accepted = text.empty() || parseHeat(text, format).has_value();
      break;
    case TextBox::vehicle:
      accepted = parseInteger(text, format).has_value();
      break;
    default:
      return;  // the spawn boxes take any text
  }

  std::string& last = memory.lastAcceptedText[static_cast<std::size_t>(box)];
  if (accepted) {
    last = text;
    return;
  }
  // Copy first: putting the text back runs this handler again, which records it anew.
  const std::string restore = last;
  window.setText(box, restore);
  window.moveCaretToEnd(box);
}

}  // namespace marrowkit
