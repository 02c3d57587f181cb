#include "tools/editor.h"
namespace marrowkit {
void edit(Session&, TextBox) {}  // placeholder
void editFloat(Session&, TextBox) {}
void checkValue(Session&, TextBox) {}
}
