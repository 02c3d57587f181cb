// Reading "config.ini" into the bindings, the sound switch and the spawn
// boxes, writing it with the default text first when it does not exist. Where
// it can be neither read nor written, the default text holds in memory.
#pragma once

#include <string_view>

#include "game/session.h"
#include "hotkeys/config_files.h"

namespace marrowkit {

extern const std::string_view defaultConfigText;  // LF line ends

// Through the C runtime's files.
void loadConfig(Session& session, const char* path = "config.ini");
void loadConfig(Session& session, ConfigFiles& files, const char* path);

}  // namespace marrowkit
