// The "Editor" tab: writing the player's values, and the filter that keeps
// every value box readable as a number. The heat level is patches/heat.h's.
#pragma once

#include <array>
#include <string>

#include "platform/session.h"

namespace marrowkit {

// What the status line says when a box's text is no number.
inline constexpr std::string_view invalidValueText = "Invalid value!";

// The editor's memory for the whole run: each value box's last accepted
// text (lastMoneyBoxValue ... lastHeatBoxValue), indexed by TextBox, what a
// change to a text that is no number is undone to. Only checkValue sets it.
struct EditorMemory {
  static constexpr int valueBoxes = static_cast<int>(TextBox::heat) + 1;  // money ... heat
  std::array<std::string, valueBoxes> lastAcceptedText{};
};

void edit(Session& session, TextBox box);       // money, chaos, weapon, vehicle, armor
// Text-changed handler of the six value boxes; other boxes take any text.
void checkValue(Session& session, EditorMemory& memory, TextBox box);

}  // namespace marrowkit
