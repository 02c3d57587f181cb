#include "patches/readback.h"
namespace marrowkit {
void checkPatchStatus(Session&, GameMemory&) {}  // placeholder
void checkedListBox1_ItemCheck(Session&, int, bool) {}
void checkedListBox2_ItemCheck(Session&, int, bool) {}
}
