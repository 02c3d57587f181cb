// Polling the bindings on every timer tick and firing their events.
#pragma once

#include "game/session.h"
#include "hotkeys/input.h"

namespace marrowkit {

extern double curTime;  // tick clock: +0.001 per timer tick
extern bool sounds;     // confirmation sounds on

void checkKeyBinds(Session& session, Keyboard& keyboard, SoundPlayer& sound);
// Toggle item i of checkedListBox1 / checkedListBox2 as a click does, then
// play "beep" (now on) or "clack" (now off) while sounds are on.
void bleep(Session& session, SoundPlayer& sound, int i);
void zleep(Session& session, SoundPlayer& sound, int i);

}  // namespace marrowkit
