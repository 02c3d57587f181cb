#include "patches/patch.h"
namespace marrowkit {
void patch(Session&, int, int) {}  // placeholder
}
