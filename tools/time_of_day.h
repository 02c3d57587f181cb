// The "Time" tab: writing the game's hour.
#pragma once

#include "platform/session.h"

namespace marrowkit {

// EXPERIMENTAL != 0 changes only the status text.
void setTimeOfDay(Session& session, float VAL, int EXPERIMENTAL);
// A preset ("Dawn" 6, "Noon" 12, "Dusk" 18, "Night" 24): writes the hour and
// moves the hour slider, as a button or a hotkey does.
void setPresetTime(Session& session, int hour);

}  // namespace marrowkit
