// Which patch each item of the two checked lists stands for, and how much of
// the patch's gate bytes the read-back compares to decide the item's mark.
#pragma once

#include <cstddef>
#include <optional>

#include "platform/window.h"

namespace marrowkit {

struct ListItem {
  CheckedList list;
  int index;
  int patchId;
  std::size_t probeWidth;  // leading bytes of the gate's applied bytes that mark the item
};

inline constexpr ListItem listItems[] = {
    {CheckedList::trainer, 0, 2, 1},  // "Infinite Health"
    {CheckedList::trainer, 1, 1, 1},  // "Infinite Ammo"
    {CheckedList::trainer, 2, 3, 1},  // "Strong Rope"
    {CheckedList::trainer, 3, 4, 1},  // "Multiple Ropes"
    {CheckedList::trainer, 4, 5, 1},  // "Invisible Crosshair"
    {CheckedList::trainer, 5, 6, 1},  // "Anti-Heat"
    {CheckedList::trainer, 6, 9, 1},  // "Resist Explosions"
    {CheckedList::time, 0, 7, 1},     // "Freeze Time of Day"
    {CheckedList::time, 1, 8, 4},     // "200x Speed": the whole float, exactly 200.0
};

inline constexpr ListItem antiHeatItem = listItems[5];

constexpr std::optional<ListItem> findListItem(CheckedList list, int index) {
  for (const ListItem& item : listItems)
    if (item.list == list && item.index == index) return item;
  return std::nullopt;
}

}  // namespace marrowkit
