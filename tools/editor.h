// The "Editor" tab: writing the player's values, and the filter that keeps
// every value box readable as a number. The heat level is patches/heat.h's.
#pragma once

#include "platform/session.h"

namespace marrowkit {

// What the status line says when a box's text is no number.
inline constexpr std::string_view invalidValueText = "Invalid value!";

void edit(Session& session, TextBox box);       // money, chaos, weapon, vehicle, armor
// Text-changed handler of the six value boxes.
void checkValue(Session& session, TextBox box);

}  // namespace marrowkit
