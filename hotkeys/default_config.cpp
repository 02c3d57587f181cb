#include "hotkeys/default_config.h"

#include <array>
#include <cstddef>
#include <string_view>

#include "hotkeys/events.h"

namespace marrowkit {
namespace {

// Lines 1 to 39: the comment box.
constexpr std::string_view commentBox =
    ";;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;\n"
    ";;;;;;;;;;;;;;;;;;                                    ;;;;;;;;;;;;;;;;;;\n"
    ";;;;;;;;;;;;;;;;;;       MARROWKIT CONFIGURATION      ;;;;;;;;;;;;;;;;;;\n"
    ";;;;;;;;;;;;;;;;;;                                    ;;;;;;;;;;;;;;;;;;\n"
    ";;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;\n"
    ";;;;;                                                              ;;;;;\n"
    ";;;;;   Write config as:                                           ;;;;;\n"
    ";;;;;   #config [!-.]button                                        ;;;;;\n"
    ";;;;;   Add ! for shift, - for alt and . for ctrl.                 ;;;;;\n"
    ";;;;;                                                              ;;;;;\n"
    ";;;;;   Example:                                                   ;;;;;\n"
    ";;;;;   #infinitehealth !f2   < for shift & F2.                    ;;;;;\n"
    ";;;;;   #infiniteammo !-f2   < for shift & alt & F2.               ;;;;;\n"
    ";;;;;                                                              ;;;;;\n"
    ";;;;;   Keys: MUST BE LOWERCASE                                    ;;;;;\n"
    ";;;;;   a-z 0-9                                                    ;;;;;\n"
    ";;;;;   f1->f12                                                    ;;;;;\n"
    ";;;;;   numpad0 -> numpad9                                         ;;;;;\n"
    ";;;;;   numlock, capslock, scrollock                               ;;;;;\n"
    ";;;;;   insert, home, pageup                                       ;;;;;\n"
    ";;;;;   delete, end, pagedown                                      ;;;;;\n"
    ";;;;;                                                              ;;;;;\n"
    ";;;;;   write 'none' if you don't want a keybind for that event.   ;;;;;\n"
    ";;;;;                                                              ;;;;;\n"
    ";;;;;   Delete this file if you want to reset keybinds.            ;;;;;\n"
    ";;;;;                                                              ;;;;;\n"
    ";;;;;   Hint: you can bind the same key for multiple events.       ;;;;;\n"
    ";;;;;                                                              ;;;;;\n"
    ";;;;;   NUMPAD KEYS HAVE PROBLEMS WITH CTRL/ALT/SHIFT              ;;;;;\n"
    ";;;;;                                                              ;;;;;\n"
    ";;;;;   Credits:                                                   ;;;;;\n"
    ";;;;;   Pemra, Tosk, many others: multi rope keybind suggestion    ;;;;;\n"
    ";;;;;   Orvy: audio confirmation for keys suggestion               ;;;;;\n"
    ";;;;;                                                              ;;;;;\n"
    ";;;;;   Vallun: time of the day                                    ;;;;;\n"
    ";;;;;   Brennimore: car/obj spawning                               ;;;;;\n"
    ";;;;;                                                              ;;;;;\n"
    ";;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;\n"
    ";;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;\n";

// After the binding lines: two empty lines, then the settings.
constexpr std::string_view settings =
    "\n"
    "\n"
    "$sounds             on\n"
    "$spawn1             car34\n"
    "$spawn2             car35\n"
    "$spawn3             car36\n"
    "$spawn4             obj01\n"
    "$spawn5             obj02\n"
    "$spawn6             obj03\n"
    "$spawn7             obj04\n"
    "$spawn8             obj05\n"
    "$spawn9             obj06\n";

// What comes before the key of a binding line: the key starts in column 21,
// as the values of the settings do.
constexpr std::size_t keyColumn = 20;

constexpr std::size_t bindingLineLength(const HotkeyEvent& event) {
  return keyColumn + event.defaultKey.size() + 1;
}

constexpr std::size_t textLength() {
  std::size_t length = commentBox.size() + settings.size();
  for (const HotkeyEvent& event : hotkeyEvents) length += bindingLineLength(event);
  return length;
}

constexpr bool namesFitBeforeTheKeyColumn() {
  for (const HotkeyEvent& event : hotkeyEvents)
    if (1 + event.name.size() >= keyColumn) return false;
  return true;
}
static_assert(namesFitBeforeTheKeyColumn(), "a binding line needs a blank between the name and the key");

// "#name", blanks up to the key column, the key, a line feed: one line per
// event, in the order of the events.
constexpr std::array<char, textLength()> buildText() {
  std::array<char, textLength()> text{};
  std::size_t at = 0;
  auto put = [&](std::string_view part) {
    for (const char ch : part) text[at++] = ch;
  };
  put(commentBox);
  for (const HotkeyEvent& event : hotkeyEvents) {
    const std::size_t lineStart = at;
    put("#");
    put(event.name);
    while (at - lineStart < keyColumn) text[at++] = ' ';
    put(event.defaultKey);
    put("\n");
  }
  put(settings);
  return text;
}

constexpr std::array<char, textLength()> text = buildText();

}  // namespace

constexpr std::string_view defaultConfigText(text.data(), text.size());
// Every line ends in a line feed, the last one too, so that config.ini's last
// line ends as the others do.
static_assert(!defaultConfigText.empty() && defaultConfigText.back() == '\n',
              "the default text must end in a line feed");

}  // namespace marrowkit
