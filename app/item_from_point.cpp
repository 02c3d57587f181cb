/*
 * Turns the packed LB_ITEMFROMPOINT answer into an item index or -1.
 */
#include "app/item_from_point.h"

namespace marrowkit::layout {

int itemUnderPointer(std::uint32_t itemFromPoint, int itemCount) {
  if ((itemFromPoint >> 16) != 0) return -1;
  const int item = static_cast<int>(itemFromPoint & 0xFFFF);
  // In an empty list even index 0 fails this test.
  return item < itemCount ? item : -1;
}

}  // namespace marrowkit::layout
