#include "hotkeys/keys.h"
namespace marrowkit {
keybinds keyBinds;
const std::string_view keyEventNames[keyEventCount] = {
    "infinitehealth", "infiniteammo", "strongrope", "multipleropes", "invisiblecrosshair",
    "antiheat", "resistexplosions", "freezedaytime", "superspeeddaytime",
    "daytimedawn", "daytimenoon", "daytimedusk", "daytimenight",
    "spawn1", "spawn2", "spawn3", "spawn4", "spawn5", "spawn6", "spawn7", "spawn8", "spawn9"};
void setKey(KEYS, const char*) {}  // placeholder
}
