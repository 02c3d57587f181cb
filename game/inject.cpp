#include "game/inject.h"
namespace marrowkit {
void testCodeInject(Session&, GameMemory&) {}  // placeholder, replaced by the injection work
}
