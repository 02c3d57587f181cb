// The "Editor" tab: writing the player's values and the heat level, and the
// filter that keeps every value box readable as a number.
#pragma once

#include "game/session.h"

namespace marrowkit {

void edit(Session& session, TextBox box);       // money, chaos, weapon, vehicle, armor
// Heat; true when the level and its active flag both landed in the game.
bool editFloat(Session& session, TextBox box);
// Text-changed handler of the six value boxes.
void checkValue(Session& session, TextBox box);

}  // namespace marrowkit
