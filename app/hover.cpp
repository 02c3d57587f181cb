/*
 * Looks up the row of the hovered item and falls back to the welcome text.
 */
#include "app/hover.h"

#include "app/layout.h"
#include "patches/lists.h"

namespace marrowkit::layout {

Hover hoverHelp(CheckedList list, int item) {
  if (const auto row = findListItem(list, item)) return {item, row->help};
  return {-1, welcomeText};
}

}  // namespace marrowkit::layout
