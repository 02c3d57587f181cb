// Writing config.ini with the default text, crash-safe: the file appears
// whole or not at all, and a file that is already there is never replaced.
#pragma once

#include "platform/config_files.h"

namespace marrowkit {

// Writes the default text to `path` through a file beside it. Where any step
// fails nothing is left behind; the caller reads `path` afterwards either way.
void writeDefaults(ConfigFiles& files, const char* path);

}  // namespace marrowkit
