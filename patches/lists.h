// The items of the two checked lists, one row each: the item's text and hover
// help, where it stands, the patch it switches, how much of that patch's gate
// the read-back compares to decide its mark, and when the read-back reads it.
// A new cheat in a list is one row here, beside its patch's row in the
// catalogue and its hotkey's row; the read-back holds the rows against the
// catalogue when it is compiled.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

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

struct ListItem {
  CheckedList list;
  int index;  // the trainer list's rows first, then the time list's, each from 0 in order
  std::wstring_view text;
  std::wstring_view help;  // what the help panel shows while the pointer is on the item
  int patchId;
  std::size_t probeWidth;  // leading bytes of the gate's applied bytes that mark the item
  ReadBackStep step;
};

inline constexpr ListItem listItemTable[] = {
    {CheckedList::trainer, 0, L"Infinite Health",
     L"You have infinite health! Jump off some mountains!", 2, 1, ReadBackStep::beforeValues},
    {CheckedList::trainer, 1, L"Infinite Ammo",
     L"Never run out of ammunition with this helpful patch.", 1, 1, ReadBackStep::beforeValues},
    {CheckedList::trainer, 2, L"Strong Rope",
     L"String some cars together, your rope can never break!", 3, 1, ReadBackStep::beforeValues},
    {CheckedList::trainer, 3, L"Multiple Ropes",
     L"You can act out your wildest fantasies with multirope! As many ropes as you want.", 4, 1,
     ReadBackStep::beforeValues},
    {CheckedList::trainer, 4, L"Invisible Crosshair",
     L"Wanna take screenshots without the crosshair? YOU CAN.", 5, 1, ReadBackStep::beforeValues},
    {CheckedList::trainer, 5, L"Anti-Heat",
     L"Heat won't increase any more! It's a jungle out there.", 6, 1, ReadBackStep::beforeValues},
    {CheckedList::trainer, 6, L"Resist Explosions",
     L"Rico won't get thrown around. Remember, cool guys don't look at explosions!", 9, 1,
     ReadBackStep::last},
    {CheckedList::time, 0, L"Freeze Time of Day",
     L"Time of day will be frozen! Perhaps you like the view from the mountains?", 7, 1,
     ReadBackStep::inTimeRecord},
    // The whole float: marked only at exactly 200.0.
    {CheckedList::time, 1, L"200x Speed",
     L"Where we're going, we don't need eyes to speed...up time!", 8, 4,
     ReadBackStep::inTimeRecord},
};

namespace list_rows {
constexpr int count(CheckedList list) {
  int n = 0;
  for (const ListItem& item : listItemTable) n += item.list == list;
  return n;
}
}  // namespace list_rows

inline constexpr int trainerItemCount = list_rows::count(CheckedList::trainer);
inline constexpr int timeItemCount = list_rows::count(CheckedList::time);

// The code reads the rows through these, defined beside the table's one copy
// in the program (patches/lists.cpp); a header-only read would give every
// file that reads it a copy of the texts.
std::span<const ListItem> listItems();  // all rows, in the table's order
std::span<const ListItem> itemsOf(CheckedList list);  // one list's, in index order
const ListItem* findListItem(CheckedList list, int index);  // null: no such item

}  // namespace marrowkit
