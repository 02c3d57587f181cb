// The 22 hotkey events, a row each: the name config.ini knows it by, the key
// that a first start binds it to, what it does and how soon a held key fires
// it again. The enumeration, the names the reader matches, the default text's
// binding lines, the dispatch and the repeat delays are all read from here.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

#include "patches/cheats.h"
#include "patches/lists.h"
#include "platform/window.h"

namespace marrowkit {

// How soon a held key fires its event again (the delays are the polling's).
enum class Repeat : std::uint8_t {
  quick,  // about 0.6 s
  slow,   // about 40 s: the patch toggles of the first list
};

// What an event does: what a click on its list item, its preset button or its
// "Spawn" button does.
struct HotkeyAction {
  enum Kind : std::uint8_t { toggleItem, presetHour, spawn };
  Kind kind;
  std::uint8_t number;  // toggleItem: the index of the cheat's item;
                        // presetHour: the hour; spawn: the spawn box, 1..9
  Cheat cheat;          // toggleItem; Cheat::count for the others
  CheckedList list;     // toggleItem: the list of the cheat's item
};

// The event toggles the list item of `cheat`, wherever that item stands
// (patches/lists.h holds that every cheat has one).
constexpr HotkeyAction toggles(Cheat cheat) {
  const ListItem& item = listItemTable[static_cast<std::size_t>(list_rows::rowOf(cheat))];
  return {HotkeyAction::toggleItem, static_cast<std::uint8_t>(item.index), cheat, item.list};
}
constexpr HotkeyAction presetHour(int hour) {
  return {HotkeyAction::presetHour, static_cast<std::uint8_t>(hour), Cheat::count, CheckedList::trainer};
}
constexpr HotkeyAction spawnsFrom(int spawnBoxNumber) {
  return {HotkeyAction::spawn, static_cast<std::uint8_t>(spawnBoxNumber), Cheat::count, CheckedList::trainer};
}

// row(enumerator, configuration name, default key, action, repeat), in the
// order of the KEYS values 0 to 21: the first column declares the enumerator.
#define MARROWKIT_HOTKEY_EVENTS(row)                                                                             \
  row(infinitehealth,     "infinitehealth",     "f2",       toggles(Cheat::infiniteHealth),       Repeat::slow)  \
  row(infiniteammo,       "infiniteammo",       "f3",       toggles(Cheat::infiniteAmmo),         Repeat::slow)  \
  row(strongrope,         "strongrope",         "f4",       toggles(Cheat::strongRope),           Repeat::slow)  \
  row(multipleropes,      "multipleropes",      "f4",       toggles(Cheat::multipleRopes),        Repeat::slow)  \
  row(invisiblecrosshair, "invisiblecrosshair", "f5",       toggles(Cheat::invisibleCrosshair),   Repeat::slow)  \
  row(antiheat,           "antiheat",           "f6",       toggles(Cheat::antiHeat),             Repeat::slow)  \
  row(resistexplosions,   "resistexplosions",   "f7",       toggles(Cheat::resistExplosions),     Repeat::slow)  \
  row(freezedaytime,      "freezedaytime",      "f8",       toggles(Cheat::freezeTimeOfDay),      Repeat::quick) \
  row(superspeeddaytime,  "superspeeddaytime",  "f9",       toggles(Cheat::superSpeedTimeOfDay),  Repeat::quick) \
  row(daytimedawn,        "daytimedawn",        "home",     presetHour(6),                        Repeat::quick) \
  row(daytimenoon,        "daytimenoon",        "end",      presetHour(12),                       Repeat::quick) \
  row(daytimedusk,        "daytimedusk",        "pageup",   presetHour(18),                       Repeat::quick) \
  row(daytimenight,       "daytimenight",       "pagedown", presetHour(24),                       Repeat::quick) \
  row(spawn1,             "spawn1",             "numpad1",  spawnsFrom(1),                        Repeat::quick) \
  row(spawn2,             "spawn2",             "numpad2",  spawnsFrom(2),                        Repeat::quick) \
  row(spawn3,             "spawn3",             "numpad3",  spawnsFrom(3),                        Repeat::quick) \
  row(spawn4,             "spawn4",             "numpad4",  spawnsFrom(4),                        Repeat::quick) \
  row(spawn5,             "spawn5",             "numpad5",  spawnsFrom(5),                        Repeat::quick) \
  row(spawn6,             "spawn6",             "numpad6",  spawnsFrom(6),                        Repeat::quick) \
  row(spawn7,             "spawn7",             "numpad7",  spawnsFrom(7),                        Repeat::quick) \
  row(spawn8,             "spawn8",             "numpad8",  spawnsFrom(8),                        Repeat::quick) \
  row(spawn9,             "spawn9",             "numpad9",  spawnsFrom(9),                        Repeat::quick)

enum KEYS : std::int32_t {
#define MARROWKIT_KEYS_VALUE(value, name, key, action, repeat) value,
  MARROWKIT_HOTKEY_EVENTS(MARROWKIT_KEYS_VALUE)
#undef MARROWKIT_KEYS_VALUE
};

struct HotkeyEvent {
  std::string_view name;        // compared ignoring ASCII case
  std::string_view defaultKey;  // a key description for setKey
  HotkeyAction action;
  Repeat repeat;
};

inline constexpr HotkeyEvent hotkeyEvents[] = {
#define MARROWKIT_HOTKEY_EVENT(value, name, key, action, repeat) {name, key, action, repeat},
    MARROWKIT_HOTKEY_EVENTS(MARROWKIT_HOTKEY_EVENT)
#undef MARROWKIT_HOTKEY_EVENT
};
inline constexpr int keyEventCount = static_cast<int>(std::size(hotkeyEvents));

// One column of the table, for the code that needs only that column at run
// time: the whole table need not be in the program.
template <typename T>
constexpr std::array<T, keyEventCount> eventColumn(T HotkeyEvent::*column) {
  std::array<T, keyEventCount> out{};
  for (int i = 0; i < keyEventCount; ++i) out[i] = hotkeyEvents[i].*column;
  return out;
}

// The names one after another in one string, with where each begins: the
// reader needs only the names at run time, and a column of string_views would
// put a pointer, and a relocation, in the exe for each of them.
namespace event_names {
constexpr std::size_t totalLength() {
  std::size_t length = 0;
  for (const HotkeyEvent& e : hotkeyEvents) length += e.name.size();
  return length;
}
static_assert(totalLength() < 256, "the names' starts are kept in bytes");
struct Packed {
  std::array<char, totalLength()> text{};
  std::array<std::uint8_t, keyEventCount + 1> begin{};
};
constexpr Packed pack() {
  Packed p;
  std::size_t at = 0;
  for (int i = 0; i < keyEventCount; ++i) {
    p.begin[i] = static_cast<std::uint8_t>(at);
    for (char c : hotkeyEvents[i].name) p.text[at++] = c;
  }
  p.begin[keyEventCount] = static_cast<std::uint8_t>(at);
  return p;
}
inline constexpr Packed packed = pack();
}  // namespace event_names

// keyEventNames[event]: the name config.ini knows the event by.
struct KeyEventNames {
  constexpr std::string_view operator[](int event) const {
    const auto& p = event_names::packed;
    return {p.text.data() + p.begin[event], static_cast<std::size_t>(p.begin[event + 1] - p.begin[event])};
  }
};
inline constexpr KeyEventNames keyEventNames{};

// Every action names something the window has (a cheat's item is always
// there), and no cheat is toggled by two events.
constexpr bool actionsInRange() {
  for (const HotkeyEvent& e : hotkeyEvents) {
    const HotkeyAction& a = e.action;
    if (a.kind == HotkeyAction::spawn && (a.number < 1 || a.number > 9)) return false;
  }
  return true;
}
static_assert(actionsInRange(), "an event spawns from a box that does not exist");

constexpr bool atMostOneEventPerCheat() {
  for (int c = 0; c < cheatCount; ++c) {
    int events = 0;
    for (const HotkeyEvent& e : hotkeyEvents)
      events += e.action.kind == HotkeyAction::toggleItem && e.action.cheat == static_cast<Cheat>(c);
    if (events > 1) return false;
  }
  return true;
}
static_assert(atMostOneEventPerCheat(), "two events toggle the same cheat");

}  // namespace marrowkit
