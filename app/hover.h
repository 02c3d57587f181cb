// The hover rule of the two checked lists: the item under the pointer is
// selected and the help panel explains it; off the items, the welcome text.
#pragma once

#include <string_view>

#include "platform/window.h"

namespace marrowkit::layout {

// Hover help: what the list selects and what the help panel shows when the
// pointer is over item `item` (-1: over no item). The items and their help
// are the rows of patches/lists.h.
struct Hover {
  int selection;  // -1: no selection
  std::wstring_view help;
};
Hover hoverHelp(CheckedList list, int item);

}  // namespace marrowkit::layout
