#include "tools/spawn.h"
namespace marrowkit {
void spawn(Session&, TextBox) {}  // placeholder
}
