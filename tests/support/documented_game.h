// The game as the tests know it, typed on its own and never taken from the
// program: the fixed addresses, every patch's writes with its status texts,
// the list items and their probes, the three routines with their caves,
// slots and hooks, the Editor's fields. The tests hold the program's writes
// and texts against these tables.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "support/fake_game.h"
#include "support/fake_window.h"

namespace marrowkit::testing::documented {

// ------------------------------------------------------------ the address map

inline constexpr GameAddress playerStaticPointer = 0x0118EB9C;
inline constexpr GameAddress playerBlockLink = 0x3570;
inline constexpr GameAddress timeCell = 0x0118FA0C;
inline constexpr GameAddress heatCell = 0x01190854;

inline constexpr GameAddress entityLink = 0x1A4;  // in the player block
// The five offsets run in four-byte steps from 0x3E4 to 0x3F4, and editorFields pairs each with
// its text box.
inline constexpr GameAddress weaponParts = 0x3E4, armorParts = 0x3E8, vehicleParts = 0x3EC,
                             money = 0x3F0, chaos = 0x3F4;
// The 200x patch writes four bytes at speedField, 0x24 to 0x27, ending right before runningField
// at 0x28, where the freeze patch writes a single byte.
inline constexpr GameAddress hourField = 0x20, speedField = 0x24, runningField = 0x28;  // time record
inline constexpr GameAddress heatActiveField = 0x2C, heatLevelField = 0x30;             // heat record

// The routines in injections() hold these addresses too, typed low byte first: 0x01196F00 stands
// there as 00 6F 19 01. An address changed here has to be retyped in those bytes.
inline constexpr GameAddress spawnRequest = 0x01196F00, spawnObject = 0x01196F04,
                             spawnKind = 0x01196F08, vehicleSlot = 0x011FE000;

// ------------------------------------------------------------ the patches

enum class Base { fixed, entity, timeRecord };

struct PatchStep {
  Base base;
  // A full address when the base is fixed, otherwise an offset from the entity or the time record,
  // such as 0x04 or runningField.
  GameAddress address;
  // Where removed bytes are given they are as many as the applied ones, so removing a patch
  // overwrites exactly what applying it wrote.
  Bytes applied;
  Bytes removed;  // empty: the applied bytes both ways
};

struct Patch {
  std::string prefix;
  std::string appliedSuffix;
  std::string removedSuffix;
  std::vector<PatchStep> writes;  // the first is the gate
  bool resetsHeat = false;         // applying it puts the heat at zero (Anti-Heat)
};

// Declared ahead of its definition because antiHeat() below already calls it.
inline const std::vector<Patch>& patches();

// The patch that resets the heat: Anti-Heat.
inline const Patch& antiHeat() {
  for (const Patch& p : patches())
    if (p.resetsHeat) return p;
  // Reached only if no entry sets resetsHeat; t[6] does, so this just gives every path a valid
  // reference.
  return patches().front();
}

// Built once, on the first call, and kept until the program ends, so references into it stay
// valid.
inline const std::vector<Patch>& patches() {
  static const std::vector<Patch> table = [] {
    // The position in this vector is the patch id that items() refers to, so entries must not be
    // reordered without changing the ids there.
    std::vector<Patch> t(10);
    // Both suffixes are the same and the writes below leave the removed bytes empty, so this patch
    // reads and writes alike both ways.
    t[0] = {"", "Known crashes fixed.", "Known crashes fixed.", {}};
    for (GameAddress a : {0x402A45u, 0x402DE5u, 0x40DB25u, 0x410485u, 0x422745u, 0x44DBF5u,
                          0x451445u, 0x460DB5u, 0x4627D5u, 0x48C515u})
      t[0].writes.push_back({Base::fixed, a, {0xEB}, {}});
    t[1] = {"Ammo ", "patched!", "unpatched!",
            {{Base::fixed, 0x527631, {0x00}, {0xFF}}, {Base::fixed, 0x527547, {0xEB}, {0x74}},
             {Base::fixed, 0x4FBAB7, {0x00}, {0xFF}}}};
    t[2] = {"Health ", "patched!", "unpatched!",
            {{Base::fixed, 0x7250ED, {0xE9, 0x42, 0x01, 0x00, 0x00, 0x90}, {0x0F, 0x86, 0x41, 0x01, 0x00, 0x00}},
             {Base::fixed, 0x67DD2B, {0x90, 0x90, 0x90, 0x90}, {0xF3, 0x0F, 0x5C, 0xC8}}}};
    t[3] = {"Rope ", "patched!", "unpatched!",
            {{Base::fixed, 0x74CEFD, {0xEB, 0x29}, {0x75, 0x05}}, {Base::fixed, 0x5B87C0, {0xEB}, {0x76}}}};
    t[4] = {"Multiropes ", "active!", "deactivated!",
            {{Base::fixed, 0x793CF3, {0xEB}, {0x74}}, {Base::fixed, 0x67024C, {0xEB}, {0x7C}},
             {Base::fixed, 0x7D0D4B, {0xEB}, {0x75}}}};
    // Of the two entity bytes only the one at 0x04 changes between applied and removed; the one at
    // 0x05 is written as 0x01 both times.
    t[5] = {"Crosshair ", "disabled!", "enabled!",
            {{Base::fixed, 0x6B30C4, {0xB0, 0x00, 0x90}, {0x8A, 0x45, 0x0C}},
             {Base::entity, 0x04, {0x00}, {0x01}}, {Base::entity, 0x05, {0x01}, {0x01}}}};
    // The closing true sets resetsHeat, which is how antiHeat() finds this entry; the others leave
    // it out and get false.
    t[6] = {"Heat ", "disabled!", "enabled!",
            {{Base::fixed, 0x51566B, {0xEB}, {0x75}}, {Base::fixed, 0x76DD79, {0xEB}, {0x74}},
             {Base::fixed, 0x853B1E, {0xEB}, {0x7E}}, {Base::fixed, 0x76DF56, {0xEB}, {0x74}},
             {Base::fixed, 0x72A53E, {0xEB}, {0x75}}},
            true};
    t[7] = {"Time ", "frozen!", "unfrozen!", {{Base::timeRecord, runningField, {0x00}, {0x01}}}};
    // Both values are four-byte floats, low byte first: 0x43480000 is 200.0 when applied,
    // 0x3F800000 is 1.0 when removed.
    t[8] = {"200x time of day ", "enabled!", "disabled!",
            {{Base::timeRecord, speedField, {0x00, 0x00, 0x48, 0x43}, {0x00, 0x00, 0x80, 0x3F}}}};
    t[9] = {"Juggernaut ", "enabled!", "disabled!",
            {{Base::fixed, 0x783F3B, {0xE9, 0xE4, 0x01, 0x00, 0x00, 0x90}, {0x0F, 0x86, 0xE3, 0x01, 0x00, 0x00}}}};
    return t;
  }();
  return table;
}

// The list items: the patch each stands for and the probe that marks it.
struct Item {
  CheckedList list;
  // Counts from zero within its own list, in the same order as trainerItemTexts and timeItemTexts.
  int index;
  // Differs from the list index: trainer item 0 is patch 2, while item 1 is patch 1. Patch 0 has
  // no item.
  int patchId;
  Base base;
  // Repeats the base and address of the patch's first write, so the two tables must change
  // together.
  GameAddress probe;
  // One byte is enough where the first applied and removed bytes differ, as with E9 and 0F for
  // Health. The speed needs all four, since 200.0 and 1.0 both begin with 00 00.
  Bytes marked;  // the probe reads these bytes when the patch is applied
};

inline const std::vector<Item>& items() {
  static const std::vector<Item> table = {
      {CheckedList::trainer, 0, 2, Base::fixed, 0x7250ED, {0xE9}},
      {CheckedList::trainer, 1, 1, Base::fixed, 0x527631, {0x00}},
      {CheckedList::trainer, 2, 3, Base::fixed, 0x74CEFD, {0xEB}},
      {CheckedList::trainer, 3, 4, Base::fixed, 0x793CF3, {0xEB}},
      {CheckedList::trainer, 4, 5, Base::fixed, 0x6B30C4, {0xB0}},
      {CheckedList::trainer, 5, 6, Base::fixed, 0x51566B, {0xEB}},
      {CheckedList::trainer, 6, 9, Base::fixed, 0x783F3B, {0xE9}},
      {CheckedList::time, 0, 7, Base::timeRecord, runningField, {0x00}},
      {CheckedList::time, 1, 8, Base::timeRecord, speedField, {0x00, 0x00, 0x48, 0x43}},  // 200.0
  };
  return table;
}

// How many items a list shows.
inline int itemCount(CheckedList list) {
  int n = 0;
  for (const Item& item : items()) n += item.list == list;
  return n;
}

// Searches by list and index together, as both lists have an item 0. The pointer leads into the
// static table, so the caller must not free it.
inline const Item* findItem(CheckedList list, int index) {
  for (const Item& item : items())
    if (item.list == list && item.index == index) return &item;
  // An index outside the list ends here, such as 7 for the trainer list or 2 for the time list.
  return nullptr;
}

// ------------------------------------------------------------ the routines

struct Injection {
  GameAddress cave;
  Bytes routine;
  GameAddress slot;  // marked empty (0xFF) before the hook, or 0
  GameAddress hook;
  // The jump is relative to where it stands, so cave, hook and these bytes must change together.
  // Its length varies: six bytes in the first two entries, five in the third.
  Bytes jump;
  std::string complete;
  // The last two characters match the routine's length in hex: 4B for 75 bytes, 2B for 43, 43 for
  // 67. A routine that changes length needs new digits here.
  std::string failPrefix;  // followed by the length and two addresses
};

// Expects whole pairs of digits, with spaces only between pairs: "8B 86" gives 0x8B and 0x86.
inline Bytes hexBytes(const char* text) {
  Bytes out;
  for (const char* p = text; *p; ++p) {
    if (*p == ' ') continue;
    // Takes 0-9 and A-F only and checks nothing, so the letters must be capitals.
    auto nibble = [](char c) { return c <= '9' ? c - '0' : c - 'A' + 10; };
    out.push_back(static_cast<std::uint8_t>(nibble(p[0]) * 16 + nibble(p[1])));
    // Steps over the pair's second digit, and the loop then steps over the first. A lone digit at
    // the end would carry p past the terminator.
    ++p;
  }
  return out;
}

inline const std::vector<Injection>& injections() {
  static const std::vector<Injection> table = {
      {0x01196E75,
       hexBytes("8B 86 5C 02 00 00 50 51 B9 00 6F 19 01 80 39 00 74 31 C6 01 00 B9 04 6F 19 01 FF 31 "
                "B9 08 6F 19 01 FF 31 3E 8B 0D A4 EB 18 01 C6 41 16 01 B8 40 33 80 00 FF D0 3E 8B 0D "
                "A4 EB 18 01 B8 80 9F 72 00 FF D0 59 58 68 13 DB 67 00 C3"),
       0, 0x0067DB0D, {0xE9, 0x63, 0x93, 0xB1, 0x00, 0x90}, "1st injection complete!!",
       "1st injection fail! 4B"},
      {0x011FD5C1,
       hexBytes("51 B9 00 E0 1F 01 80 39 FF 74 0D 8B 09 3E 89 0F B9 00 E0 1F 01 C6 01 FF 59 FF D2 84 "
                "C0 75 06 68 C7 B0 7D 00 C3 68 DC B0 7D 00 C3"),
       vehicleSlot, 0x007DB0C1, {0xE9, 0xFB, 0x24, 0xA2, 0x00, 0x90}, "2nd injection complete!!",
       "2nd injection fail! 2B"},
      {0x011FF000,
       hexBytes("BF 9C EB 18 01 8B 3F 8B BF 70 35 00 00 8B BF A4 01 00 00 F3 0F 7E 4F 44 F3 0F 7E 47 "
                "48 3E F3 0F 58 05 B8 25 E2 00 F3 0F 7E 57 4C 36 F3 0F 11 4D DC 36 F3 0F 11 45 E0 36 "
                "F3 0F 11 55 E4 68 94 CA 58 00 C3"),
       0, 0x0058CA85, {0xE9, 0x76, 0x25, 0xC7, 0x00}, "3rd injection complete!!", "3rd injection fail!43"},
  };
  return table;
}

// ------------------------------------------------------------ the Editor

inline const std::string couldntWriteText = "COULDN'T WRITE TO MEMORY!";

struct EditorField {
  TextBox box;
  GameAddress offset;
  std::string edited;
};
// The offsets reuse the constants of the address map, so a field moved there moves here as well.
inline const EditorField editorFields[] = {
    {TextBox::weapon, weaponParts, "Weapon parts edited!"},
    {TextBox::armor, armorParts, "Armor parts edited!"},
    {TextBox::vehicle, vehicleParts, "Vehicle parts edited!"},
    {TextBox::money, money, "Money edited!"},
    {TextBox::chaos, chaos, "Chaos edited!"},
};

}  // namespace marrowkit::testing::documented
