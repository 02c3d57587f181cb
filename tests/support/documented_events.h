// The 22 hotkey events as the tests know them, typed on their own and never
// taken from the program: each event's value, its configuration name, the key
// the default text binds it to with the code that key gives, what it drives
// and how fast a held key repeats it; and the default text a first start
// writes, whose binding lines follow from the events.
#pragma once

#include <iterator>
#include <string>
#include <string_view>

#include "platform/window.h"

namespace marrowkit::testing::documented {

enum class Drives { item, hour, spawnBox };

struct Event {
  int value;                    // of KEYS
  std::string_view name;        // in config.ini
  std::string_view defaultKey;  // what the default text binds
  int defaultCode;              // the virtual-key code of that key, no modifiers
  Drives drives;
  CheckedList list;  // item: the list holding it
  int number;        // item: its index; hour: the hours; spawnBox: the box, 1..9
  bool slowRepeat;   // fires again after 2030 or 2031 ticks, not 30 or 31
};

namespace event_rows {
constexpr CheckedList first = CheckedList::trainer, second = CheckedList::time;
constexpr Drives item = Drives::item, hour = Drives::hour, box = Drives::spawnBox;
}  // namespace event_rows

inline constexpr Event events[] = {
    {0, "infinitehealth", "f2", 0x71, event_rows::item, event_rows::first, 0, true},
    {1, "infiniteammo", "f3", 0x72, event_rows::item, event_rows::first, 1, true},
    {2, "strongrope", "f4", 0x73, event_rows::item, event_rows::first, 2, true},
    {3, "multipleropes", "f4", 0x73, event_rows::item, event_rows::first, 3, true},
    {4, "invisiblecrosshair", "f5", 0x74, event_rows::item, event_rows::first, 4, true},
    {5, "antiheat", "f6", 0x75, event_rows::item, event_rows::first, 5, true},
    {6, "resistexplosions", "f7", 0x76, event_rows::item, event_rows::first, 6, true},
    {7, "freezedaytime", "f8", 0x77, event_rows::item, event_rows::second, 0, false},
    {8, "superspeeddaytime", "f9", 0x78, event_rows::item, event_rows::second, 1, false},
    {9, "daytimedawn", "home", 0x24, event_rows::hour, event_rows::first, 6, false},
    {10, "daytimenoon", "end", 0x23, event_rows::hour, event_rows::first, 12, false},
    {11, "daytimedusk", "pageup", 0x21, event_rows::hour, event_rows::first, 18, false},
    {12, "daytimenight", "pagedown", 0x22, event_rows::hour, event_rows::first, 24, false},
    {13, "spawn1", "numpad1", 0x61, event_rows::box, event_rows::first, 1, false},
    {14, "spawn2", "numpad2", 0x62, event_rows::box, event_rows::first, 2, false},
    {15, "spawn3", "numpad3", 0x63, event_rows::box, event_rows::first, 3, false},
    {16, "spawn4", "numpad4", 0x64, event_rows::box, event_rows::first, 4, false},
    {17, "spawn5", "numpad5", 0x65, event_rows::box, event_rows::first, 5, false},
    {18, "spawn6", "numpad6", 0x66, event_rows::box, event_rows::first, 6, false},
    {19, "spawn7", "numpad7", 0x67, event_rows::box, event_rows::first, 7, false},
    {20, "spawn8", "numpad8", 0x68, event_rows::box, event_rows::first, 8, false},
    {21, "spawn9", "numpad9", 0x69, event_rows::box, event_rows::first, 9, false},
};
inline constexpr int eventCount = static_cast<int>(std::size(events));

// The spawn boxes' texts of the default text, boxes 1 to 9.
inline constexpr std::string_view defaultSpawnTexts[] = {"car34", "car35", "car36", "obj01", "obj02",
                                                         "obj03", "obj04", "obj05", "obj06"};

// The 73 lines a first start writes, each ending in `newline`: the comment
// box, a binding line per event and the settings, the second token of each
// binding and setting line in column 21.
inline std::string defaultConfigText(std::string_view newline = "\n") {
  static constexpr std::string_view box[] = {
      ";;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;",
      ";;;;;;;;;;;;;;;;;;                                    ;;;;;;;;;;;;;;;;;;",
      ";;;;;;;;;;;;;;;;;;       MARROWKIT CONFIGURATION      ;;;;;;;;;;;;;;;;;;",
      ";;;;;;;;;;;;;;;;;;                                    ;;;;;;;;;;;;;;;;;;",
      ";;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;",
      ";;;;;                                                              ;;;;;",
      ";;;;;   Write config as:                                           ;;;;;",
      ";;;;;   #config [!-.]button                                        ;;;;;",
      ";;;;;   Add ! for shift, - for alt and . for ctrl.                 ;;;;;",
      ";;;;;                                                              ;;;;;",
      ";;;;;   Example:                                                   ;;;;;",
      ";;;;;   #infinitehealth !f2   < for shift & F2.                    ;;;;;",
      ";;;;;   #infiniteammo !-f2   < for shift & alt & F2.               ;;;;;",
      ";;;;;                                                              ;;;;;",
      ";;;;;   Keys: MUST BE LOWERCASE                                    ;;;;;",
      ";;;;;   a-z 0-9                                                    ;;;;;",
      ";;;;;   f1->f12                                                    ;;;;;",
      ";;;;;   numpad0 -> numpad9                                         ;;;;;",
      ";;;;;   numlock, capslock, scrollock                               ;;;;;",
      ";;;;;   insert, home, pageup                                       ;;;;;",
      ";;;;;   delete, end, pagedown                                      ;;;;;",
      ";;;;;                                                              ;;;;;",
      ";;;;;   write 'none' if you don't want a keybind for that event.   ;;;;;",
      ";;;;;                                                              ;;;;;",
      ";;;;;   Delete this file if you want to reset keybinds.            ;;;;;",
      ";;;;;                                                              ;;;;;",
      ";;;;;   Hint: you can bind the same key for multiple events.       ;;;;;",
      ";;;;;                                                              ;;;;;",
      ";;;;;   NUMPAD KEYS HAVE PROBLEMS WITH CTRL/ALT/SHIFT              ;;;;;",
      ";;;;;                                                              ;;;;;",
      ";;;;;   Credits:                                                   ;;;;;",
      ";;;;;   Pemra, Tosk, many others: multi rope keybind suggestion    ;;;;;",
      ";;;;;   Orvy: audio confirmation for keys suggestion               ;;;;;",
      ";;;;;                                                              ;;;;;",
      ";;;;;   Vallun: time of the day                                    ;;;;;",
      ";;;;;   Brennimore: car/obj spawning                               ;;;;;",
      ";;;;;                                                              ;;;;;",
      ";;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;",
      ";;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;",
  };
  constexpr std::size_t secondToken = 20;  // column 21, counted from 0
  auto line = [&](std::string marker, std::string_view name, std::string_view value) {
    std::string text = marker + std::string(name);
    text.resize(secondToken, ' ');
    return text + std::string(value) + std::string(newline);
  };
  std::string text;
  for (std::string_view l : box) text += std::string(l) + std::string(newline);
  for (const Event& e : events) text += line("#", e.name, e.defaultKey);
  text += std::string(newline) + std::string(newline);
  text += line("$", "sounds", "on");
  for (std::size_t n = 0; n < std::size(defaultSpawnTexts); ++n)
    text += line("$", "spawn" + std::to_string(n + 1), defaultSpawnTexts[n]);
  return text;
}

}  // namespace marrowkit::testing::documented
