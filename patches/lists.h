// The items of the two checked lists, one row each: the cheat it switches,
// its text and hover help, which list shows it, how much of its patch's gate
// the read-back compares to decide its mark, and when the read-back reads it.
// An item's index and its patch id are derived from where the rows stand, so
// a row inserted in a list moves the later items, and the hotkeys that name
// their cheats follow them. The rows are held against the catalogue here and
// against the read-back's order where it is compiled.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>
#include <string_view>

#include "patches/catalogue.h"
#include "patches/cheats.h"
#include "platform/window.h"

namespace marrowkit {

// Where in the read-back an item's probe is read. The read-back reads the game
// in one fixed order: the first items, the player's values and the heat, the
// time record, and "Resist Explosions" last.
enum class ReadBackStep : std::uint8_t {
  beforeValues,
  inTimeRecord,  // the items whose patch writes into the time record
  last,
};

struct ListItemRow {
  CheckedList list;
  Cheat cheat;
  std::wstring_view text;
  std::wstring_view help;  // what the help panel shows while the pointer is on the item
  std::size_t probeWidth;  // leading bytes of the gate's applied bytes that mark the item
  ReadBackStep step;
};

// The trainer list's rows first, then the time list's, each list in the order
// it shows them.
inline constexpr ListItemRow listItemRows[] = {
    {CheckedList::trainer, Cheat::infiniteHealth, L"Infinite Health",
     L"You have infinite health! Jump off some mountains!", 1, ReadBackStep::beforeValues},
    {CheckedList::trainer, Cheat::infiniteAmmo, L"Infinite Ammo",
     L"Never run out of ammunition with this helpful patch.", 1, ReadBackStep::beforeValues},
    {CheckedList::trainer, Cheat::strongRope, L"Strong Rope",
     L"String some cars together, your rope can never break!", 1, ReadBackStep::beforeValues},
    {CheckedList::trainer, Cheat::multipleRopes, L"Multiple Ropes",
     L"You can act out your wildest fantasies with multirope! As many ropes as you want.", 1,
     ReadBackStep::beforeValues},
    {CheckedList::trainer, Cheat::invisibleCrosshair, L"Invisible Crosshair",
     L"Wanna take screenshots without the crosshair? YOU CAN.", 1, ReadBackStep::beforeValues},
    {CheckedList::trainer, Cheat::antiHeat, L"Anti-Heat",
     L"Heat won't increase any more! It's a jungle out there.", 1, ReadBackStep::beforeValues},
    {CheckedList::trainer, Cheat::resistExplosions, L"Resist Explosions",
     L"Rico won't get thrown around. Remember, cool guys don't look at explosions!", 1,
     ReadBackStep::last},
    {CheckedList::time, Cheat::freezeTimeOfDay, L"Freeze Time of Day",
     L"Time of day will be frozen! Perhaps you like the view from the mountains?", 1,
     ReadBackStep::inTimeRecord},
    // The whole float: marked only at exactly 200.0.
    {CheckedList::time, Cheat::superSpeedTimeOfDay, L"200x Speed",
     L"Where we're going, we don't need eyes to speed...up time!", 4, ReadBackStep::inTimeRecord},
};

// A row with what is derived from it: its index in its list and its patch id.
struct ListItem : ListItemRow {
  int index;
  int patchId;
};

inline constexpr auto listItemTable = [] {
  std::array<ListItem, std::size(listItemRows)> items{};
  for (std::size_t row = 0; row < items.size(); ++row) {
    const ListItemRow& r = listItemRows[row];
    int index = 0;
    for (std::size_t earlier = 0; earlier < row; ++earlier) index += listItemRows[earlier].list == r.list;
    items[row] = {r, index, patchIdOf(r.cheat)};
  }
  return items;
}();

namespace list_rows {
constexpr int count(CheckedList list) {
  int n = 0;
  for (const ListItem& item : listItemTable) n += item.list == list;
  return n;
}
// Where the list item of a cheat stands in listItemTable; -1 when it has none.
constexpr int rowOf(Cheat cheat) {
  for (std::size_t row = 0; row < listItemTable.size(); ++row)
    if (listItemTable[row].cheat == cheat) return static_cast<int>(row);
  return -1;
}
constexpr bool oneItemPerCheat() {
  for (int c = 0; c < cheatCount; ++c) {
    int items = 0;
    for (const ListItem& item : listItemTable) items += item.cheat == static_cast<Cheat>(c);
    if (items != 1) return false;
  }
  return std::size(listItemTable) == static_cast<std::size_t>(cheatCount);
}
}  // namespace list_rows

static_assert(list_rows::oneItemPerCheat(), "every cheat has exactly one list item");

inline constexpr int trainerItemCount = list_rows::count(CheckedList::trainer);
inline constexpr int timeItemCount = list_rows::count(CheckedList::time);
inline constexpr int itemCount(CheckedList list) {
  return list == CheckedList::trainer ? trainerItemCount : timeItemCount;
}

// The code reads the rows through these, defined beside the table's one copy
// in the program (patches/lists.cpp); a header-only read would give every
// file that reads it a copy of the texts.
std::span<const ListItem> listItems();  // all rows, in the table's order
std::span<const ListItem> itemsOf(CheckedList list);  // one list's, in index order
const ListItem* findListItem(CheckedList list, int index);  // null: no such item

}  // namespace marrowkit
