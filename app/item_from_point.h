// Which list item a point falls on, from the list's own answer
// (LB_ITEMFROMPOINT), for the hover help and a screen reader's hit test.
#pragma once

#include <cstdint>

namespace marrowkit::layout {

// Decodes the answer of LB_ITEMFROMPOINT: the low word is the nearest item,
// a nonzero high word means the point lies outside every item.
int itemUnderPointer(std::uint32_t itemFromPoint, int itemCount);

}  // namespace marrowkit::layout
