#include "hotkeys/polling.h"
namespace marrowkit {
double curTime = 0.0;
bool sounds = false;
void checkKeyBinds(Session&, Keyboard&, SoundPlayer&) {}  // placeholder
void bleep(Session&, SoundPlayer&, int) {}
void zleep(Session&, SoundPlayer&, int) {}
}
