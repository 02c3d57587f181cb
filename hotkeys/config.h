// Reading "config.ini" into the bindings, the sound switch and the spawn
// boxes, writing it with the default text first when it does not exist.
#pragma once

#include <string_view>

#include "game/session.h"

namespace marrowkit {

extern const std::string_view defaultConfigText;  // LF line ends

void loadConfig(Session& session, const char* path = "config.ini");

}  // namespace marrowkit
