// The heat level and Anti-Heat, which hold each other in check: a heat above
// zero takes Anti-Heat out, and applying Anti-Heat puts the heat at zero.
#pragma once

#include "platform/session.h"

namespace marrowkit {

// The heat box's value into the game ("Heat Level"); true when the level and
// its active flag both landed.
bool editFloat(Session& session, TextBox box);

// Applying Anti-Heat's second half: the heat box shows zero and the game's
// heat follows it. True when the heat landed.
bool resetHeat(Session& session);

}  // namespace marrowkit
