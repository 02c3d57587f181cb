#include "patches/lists.h"

namespace marrowkit {

std::span<const ListItem> listItems() { return listItemTable; }

// The trainer list's rows come first (the read-back checks it).
std::span<const ListItem> itemsOf(CheckedList list) {
  if (list == CheckedList::trainer) return {listItemTable.data(), trainerItemCount};
  return {listItemTable.data() + trainerItemCount, timeItemCount};
}

const ListItem* findListItem(CheckedList list, int index) {
  const std::span<const ListItem> items = itemsOf(list);
  if (index < 0 || index >= static_cast<int>(items.size())) return nullptr;
  return &items[static_cast<std::size_t>(index)];
}

}  // namespace marrowkit
