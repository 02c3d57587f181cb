#include "hotkeys/config.h"
namespace marrowkit {
const std::string_view defaultConfigText = "";
void loadConfig(Session&, const char*) {}  // placeholder
}
