// Reading "config.ini" into the bindings, the sound switch and the spawn
// boxes, writing it with the default text first when it does not exist. Where
// it can be neither read nor written, the default text holds in memory.
#pragma once

#include "platform/session.h"
#include "platform/config_files.h"

namespace marrowkit {

void loadConfig(Session& session, ConfigFiles& files, const char* path);

}  // namespace marrowkit
