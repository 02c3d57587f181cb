// Polling the bindings on every timer tick and firing their events.
#pragma once

#include "platform/session.h"
#include "platform/input.h"

namespace marrowkit {

extern double curTime;  // tick clock: +0.001 per timer tick
extern bool sounds;     // confirmation sounds on

void checkKeyBinds(Session& session, Keyboard& keyboard, SoundPlayer& sound);
// Reads every bound key once and forgets the answers. GetAsyncKeyState also
// reports a key pressed at any time since it was last asked, so the first poll
// after a spell without polling would fire keys that were pressed in another
// program; this read takes those presses away and leaves the keys held now.
void discardStalePresses(Keyboard& keyboard);
// Toggle item i of checkedListBox1 / checkedListBox2 as a click does, then
// play "beep" (now on) or "clack" (now off) while sounds are on.
void bleep(Session& session, SoundPlayer& sound, int i);
void zleep(Session& session, SoundPlayer& sound, int i);

}  // namespace marrowkit
