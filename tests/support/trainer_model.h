// The trainer's operations on the game as they are meant to behave, with
// the mends the project has made to them, written out plainly for the tests
// to compare the program with: it runs on its own copy of the fake game, with
// the same calls failing, and on a window of its own. Addresses and bytes are
// typed here independently, not taken from the program. Only the number
// rules and the spawn text reader are the program's: they have tests and fuzz
// targets of their own.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "support/fake_game.h"
#include "support/fake_window.h"
#include "tools/number_rules.h"
#include "tools/spawn_text.h"

namespace marrowkit::testing::model {

// ------------------------------------------------------------ the address map

inline constexpr GameAddress playerStaticPointer = 0x0118EB9C;
inline constexpr GameAddress playerBlockLink = 0x3570;
inline constexpr GameAddress timeCell = 0x0118FA0C;
inline constexpr GameAddress heatCell = 0x01190854;

inline constexpr GameAddress entityLink = 0x1A4;  // in the player block
inline constexpr GameAddress weaponParts = 0x3E4, armorParts = 0x3E8, vehicleParts = 0x3EC,
                             money = 0x3F0, chaos = 0x3F4;
inline constexpr GameAddress hourField = 0x20, speedField = 0x24, runningField = 0x28;  // time record
inline constexpr GameAddress heatActiveField = 0x2C, heatLevelField = 0x30;             // heat record

inline constexpr GameAddress spawnRequest = 0x01196F00, spawnObject = 0x01196F04,
                             spawnKind = 0x01196F08, vehicleSlot = 0x011FE000;

// ------------------------------------------------------------ the patches

enum class Base { fixed, entity, timeRecord };

struct PatchWrite {
  Base base;
  GameAddress address;
  Bytes applied;
  Bytes removed;  // empty: the applied bytes both ways
};

struct Patch {
  std::string prefix;
  std::string appliedSuffix;
  std::string removedSuffix;
  std::vector<PatchWrite> writes;  // the first is the gate
};

inline const std::vector<Patch>& patches() {
  static const std::vector<Patch> table = [] {
    std::vector<Patch> t(10);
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
    t[5] = {"Crosshair ", "disabled!", "enabled!",
            {{Base::fixed, 0x6B30C4, {0xB0, 0x00, 0x90}, {0x8A, 0x45, 0x0C}},
             {Base::entity, 0x04, {0x00}, {0x01}}, {Base::entity, 0x05, {0x01}, {0x01}}}};
    t[6] = {"Heat ", "disabled!", "enabled!",
            {{Base::fixed, 0x51566B, {0xEB}, {0x75}}, {Base::fixed, 0x76DD79, {0xEB}, {0x74}},
             {Base::fixed, 0x853B1E, {0xEB}, {0x7E}}, {Base::fixed, 0x76DF56, {0xEB}, {0x74}},
             {Base::fixed, 0x72A53E, {0xEB}, {0x75}}}};
    t[7] = {"Time ", "frozen!", "unfrozen!", {{Base::timeRecord, runningField, {0x00}, {0x01}}}};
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
  int index;
  int patchId;
  Base base;
  GameAddress probe;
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

inline const Item* findItem(CheckedList list, int index) {
  for (const Item& item : items())
    if (item.list == list && item.index == index) return &item;
  return nullptr;
}

// ------------------------------------------------------------ the routines

struct Injection {
  GameAddress cave;
  Bytes routine;
  GameAddress slot;  // marked empty (0xFF) before the hook, or 0
  GameAddress hook;
  Bytes jump;
  std::string complete;
  std::string failPrefix;  // followed by the length and two addresses
};

inline Bytes hexBytes(const char* text) {
  Bytes out;
  for (const char* p = text; *p; ++p) {
    if (*p == ' ') continue;
    auto nibble = [](char c) { return c <= '9' ? c - '0' : c - 'A' + 10; };
    out.push_back(static_cast<std::uint8_t>(nibble(p[0]) * 16 + nibble(p[1])));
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

// ------------------------------------------------------------ the trainer

inline const std::string couldntWriteText = "COULDN'T WRITE TO MEMORY!";

struct EditorField {
  TextBox box;
  GameAddress offset;
  std::string edited;
};
inline const EditorField editorFields[] = {
    {TextBox::weapon, weaponParts, "Weapon parts edited!"},
    {TextBox::armor, armorParts, "Armor parts edited!"},
    {TextBox::vehicle, vehicleParts, "Vehicle parts edited!"},
    {TextBox::money, money, "Money edited!"},
    {TextBox::chaos, chaos, "Chaos edited!"},
};

class Trainer {
 public:
  // The model works on its own game and window; the window's text and mark
  // changes are wired to the model's handlers here.
  Trainer(FakeGame& game, FakeWindow& window) : game(game), window(window) {
    window.onTextChanged = [this](TextBox box) { checkValue(box); };
    window.onItemCheck = [this](CheckedList list, int index, bool mark) {
      if (const Item* item = findItem(list, index)) patch(item->patchId, mark ? 1 : 0);
    };
  }
  Trainer(const Trainer&) = delete;
  Trainer& operator=(const Trainer&) = delete;

  FakeGame& game;
  FakeWindow& window;
  GameAddress playerBlock = 0;
  bool soundsOn = false;
  NumberFormat format;
  std::array<std::string, textBoxCount> lastAccepted{};
  std::vector<std::string> played;   // sounds, in order
  std::vector<int> exitCodes;

  // Whether an operation's open of the game gives a handle.
  bool open() const { return !game.refusesOpen(); }

  // -------------------------------------------------- start-up
  void startUp() {
    window.setStatus("JustCause2: 1234");
    const bool handle = open();
    if (!handle) {
      window.showErrorBox("Process JustCause2.exe couldn't be opened for memory reading.");
      exitCodes.push_back(4);
      return;
    }
    if (!getPlayerBlock(handle)) {
      exitCodes.push_back(6);
      return;
    }
    patch(0, 1);
    readBack(handle);
    inject(handle);
    // The configuration file is the tests' business elsewhere; here there is none.
  }

  bool getPlayerBlock(bool handle) {
    const std::string notFound = "Player block was not found! Are you sure you are in-game? \n ";
    std::uint32_t first = 0, second = 0;
    if (!read(handle, playerStaticPointer, first)) {
      window.showErrorBox(notFound + "Memory couldn't be read @ static pointer");
      return false;
    }
    if (first == 0) {
      window.showErrorBox(notFound + "1st player block is 0x0.");
      return false;
    }
    const GameAddress cell = first + playerBlockLink;
    if (!read(handle, cell, second)) {
      window.showErrorBox(notFound + "Memory couldn't be read @ " + hex(cell));
      return false;
    }
    playerBlock = second;
    if (second == 0) {
      window.showErrorBox(notFound + "2nd player block is 0x0");
      return false;
    }
    window.setPlayerBoxText("Player block at 0x" + hex(second));
    return true;
  }

  // Every write of a step is checked, and the jump comes last: a routine
  // that is not whole is never jumped to, and its failure is shown.
  void inject(bool handle) {
    for (const Injection& step : injections()) {
      const std::uint8_t empty = 0xFF;
      const bool installed = write(handle, step.cave, step.routine) &&
                             (step.slot == 0 || write(handle, step.slot, Bytes{empty})) &&
                             write(handle, step.hook, step.jump);
      window.setStatus(installed ? step.complete : step.failPrefix);
    }
  }

  void reactivate() {
    readBack(open());
    window.setStatus("Updated values.");
  }

  // -------------------------------------------------- read-back
  void readBack(bool handle) {
    for (int index = 0; index < 6; ++index) probe(handle, *findItem(CheckedList::trainer, index), 0);
    for (GameAddress offset : {weaponParts, armorParts, vehicleParts, money, chaos}) {
      std::int32_t value = 0;
      if (read(handle, playerBlock + offset, value)) window.setText(boxOf(offset), formatInteger(value, format));
    }
    std::uint32_t heatRecord = 0;
    float level = 0;
    if (read(handle, heatCell, heatRecord) && read(handle, heatRecord + heatLevelField, level))
      window.setText(TextBox::heat, formatFixed(level, format));
    std::uint32_t timeRecord = 0;
    if (read(handle, timeCell, timeRecord)) {
      probe(handle, *findItem(CheckedList::time, 0), timeRecord);
      probe(handle, *findItem(CheckedList::time, 1), timeRecord);
      float hour = 0;
      if (read(handle, timeRecord + hourField, hour)) {
        if (hour > 24.0f) window.setHourSlider(24);
        else if (hour >= 0.0f) window.setHourSlider(static_cast<int>(hour));
        // below zero or not a number: the slider stays
      }
    }
    probe(handle, *findItem(CheckedList::trainer, 6), 0);
  }

  void probe(bool handle, const Item& item, GameAddress record) {
    Bytes found(item.marked.size());
    if (!game.read(item.base == Base::fixed ? item.probe : record + item.probe, found.data(), found.size(),
                   handle))
      return;
    window.mirrorMark(item.list, item.index, found == item.marked);
  }

  // -------------------------------------------------- patches
  enum class Outcome { none, refused, partial, made };

  Outcome patch(int id, int tf) {
    if (id < 0 || id > 9) return Outcome::none;
    const Patch& p = patches()[static_cast<std::size_t>(id)];
    const bool apply = tf != 0;
    const bool handle = open();
    std::uint32_t entity = 0, timeRecord = 0;
    bool entityKnown = false;
    if (id == 5) entityKnown = read(handle, playerBlock + entityLink, entity);
    if ((id == 7 || id == 8) && !read(handle, timeCell, timeRecord)) {
      window.setStatus(couldntWriteText);
      return Outcome::refused;
    }
    bool everyWriteLanded = true;
    bool gate = true;
    for (const PatchWrite& w : p.writes) {
      if (w.base == Base::entity && !entityKnown) continue;
      const GameAddress at = w.base == Base::entity       ? entity + w.address
                             : w.base == Base::timeRecord ? timeRecord + w.address
                                                          : w.address;
      const bool landed = write(handle, at, apply || w.removed.empty() ? w.applied : w.removed);
      if (gate && !landed) {
        window.setStatus(couldntWriteText);
        return Outcome::refused;
      }
      gate = false;
      everyWriteLanded = everyWriteLanded && landed;
    }
    // Applying Anti-Heat also zeroes the heat; when that does not land, the
    // patch is not reported as made.
    if (id == 6 && apply) {
      window.setText(TextBox::heat, zeroHeat());
      everyWriteLanded = editFloat() && everyWriteLanded;
    }
    if (!everyWriteLanded) {
      window.setStatus(couldntWriteText);
      return Outcome::partial;
    }
    window.setStatus(p.prefix + (apply ? p.appliedSuffix : p.removedSuffix));
    return Outcome::made;
  }

  // "0.0" in the user's number format.
  std::string zeroHeat() const { return "0" + format.decimalSeparator + "0"; }

  // -------------------------------------------------- the editor
  void edit(TextBox box) {
    const EditorField* field = nullptr;
    for (const EditorField& f : editorFields)
      if (f.box == box) field = &f;
    const bool handle = open();
    std::int32_t value = 0;
    const std::string text = window.text(box);
    if (text.empty()) {
      window.setText(box, "0");
    } else if (auto parsed = parseInteger(text, format)) {
      value = *parsed;
    } else {
      window.setStatus("Invalid value!");
      return;
    }
    if (box == TextBox::armor && value > 4) {
      value = 4;
      window.setText(box, "4");
    }
    window.setStatus(write(handle, playerBlock + field->offset, value) ? field->edited : couldntWriteText);
  }

  // True when the heat level and its flag both landed.
  bool editFloat() {
    const bool handle = open();
    float level = 0;
    const std::string text = window.text(TextBox::heat);
    if (text.empty()) {
      window.setText(TextBox::heat, zeroHeat());
    } else if (auto parsed = parseHeat(text, format)) {
      level = *parsed;
    } else {
      window.setStatus("Invalid value!");
      return false;
    }
    std::uint32_t record = 0;
    const bool recordKnown = read(handle, heatCell, record);
    const std::uint8_t active = level > 0.0f ? 1 : 0;
    // A positive heat takes Anti-Heat out first. When its gate write fails
    // the game keeps it: the mark stays and the edit ends with the failure.
    bool antiHeatOut = true;
    if (active && window.checked(CheckedList::trainer, 5)) {
      const Outcome removal = patch(6, 0);
      if (removal == Outcome::refused) return false;
      window.mirrorMark(CheckedList::trainer, 5, false);
      antiHeatOut = removal == Outcome::made;
    }
    if (!recordKnown) {
      window.setStatus(couldntWriteText);
      return false;
    }
    const bool flagLanded = write(handle, record + heatActiveField, active);
    const bool levelLanded = write(handle, record + heatLevelField, level);
    const bool edited = flagLanded && levelLanded && antiHeatOut;
    window.setStatus(edited ? "Heat edited!" : couldntWriteText);
    return edited;
  }

  void checkValue(TextBox box) {
    const std::string text = window.text(box);
    bool accepted = false;
    switch (box) {
      case TextBox::money:
      case TextBox::chaos:
      case TextBox::weapon:
      case TextBox::armor:
        accepted = text.empty() || parseInteger(text, format).has_value();
        break;
      case TextBox::heat:
        accepted = text.empty() || parseHeat(text, format).has_value();
        break;
      case TextBox::vehicle:
        accepted = parseInteger(text, format).has_value();
        break;
      default:
        return;
    }
    std::string& last = lastAccepted[static_cast<std::size_t>(box)];
    if (accepted) {
      last = text;
      return;
    }
    const std::string restore = last;
    window.setText(box, restore);
    window.moveCaretToEnd(box);
  }

  // -------------------------------------------------- time of day
  void setTimeOfDay(float hour, int experimental) {
    const bool handle = open();
    std::uint32_t record = 0;
    if (!read(handle, timeCell, record) || !write(handle, record + hourField, hour)) {
      window.setStatus(couldntWriteText);
      return;
    }
    const std::string whole = std::to_string(static_cast<long>(hour));
    window.setStatus(experimental == 0 ? "Time of Day changed to: " + whole + " hours!"
                                       : "Experimental lighting at: " + whole);
  }

  void preset(int hour) {
    setTimeOfDay(static_cast<float>(hour), 0);
    window.setHourSlider(hour);
  }

  // -------------------------------------------------- spawning
  // The flag goes last, after every value has landed; the first write that
  // fails ends the request and is shown. A vehicle id that landed without
  // its request is taken back: the slot is marked empty once more.
  void spawn(TextBox box) {
    window.setText(TextBox::money, "99999999");
    edit(TextBox::money);
    const SpawnRequest request = parseSpawnText(window.text(box));
    const bool handle = open();
    const std::uint8_t pending = 1;
    const bool idLanded = write(handle, vehicleSlot, request.vehicleId);
    const bool sent = idLanded && write(handle, spawnKind, request.kind) &&
                      write(handle, spawnObject, request.objectNumber) &&
                      write(handle, spawnRequest, pending);
    if (sent) return;
    const std::uint8_t empty = 0xFF;
    if (idLanded && static_cast<std::uint8_t>(request.vehicleId) != empty) write(handle, vehicleSlot, empty);
    window.setStatus(couldntWriteText);
  }

  // -------------------------------------------------- hotkeys
  // What a hotkey does to a list item: select it, toggle it as a click does,
  // and play the sound of its new state.
  void toggle(CheckedList list, int index) {
    window.select(list, index);
    window.changeMark(list, index, !window.checked(list, index));
    if (soundsOn) played.push_back(window.checked(list, index) ? "beep" : "clack");
  }

 private:
  template <class T>
  bool read(bool handle, GameAddress address, T& value) {
    return game.read(address, &value, sizeof value, handle);
  }
  template <class T>
  bool write(bool handle, GameAddress address, const T& value) {
    return game.write(address, &value, sizeof value, handle);
  }
  bool write(bool handle, GameAddress address, const Bytes& bytes) {
    return game.write(address, bytes.data(), bytes.size(), handle);
  }

  static TextBox boxOf(GameAddress offset) {
    for (const EditorField& f : editorFields)
      if (f.offset == offset) return f.box;
    return TextBox::money;
  }

  static std::string hex(std::uint32_t value) {
    const char* digits = "0123456789ABCDEF";
    std::string out;
    do {
      out.insert(out.begin(), digits[value % 16]);
      value /= 16;
    } while (value != 0);
    return out;
  }
};

}  // namespace marrowkit::testing::model
