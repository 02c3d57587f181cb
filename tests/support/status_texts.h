// Every text that the trainer can put into its status line, typed here on
// their own: the fixed messages, and the few that carry a number.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace marrowkit::testing {

inline constexpr std::string_view fixedStatusTexts[] = {
    " ",  // before the first message
    "COULDN'T WRITE TO MEMORY!", "Invalid value!", "Updated values.", "Known crashes fixed.",
    "Failed - Code #0", "Failed - Code #1", "Failed - Code #2",
    "Ammo patched!", "Ammo unpatched!", "Health patched!", "Health unpatched!",
    "Rope patched!", "Rope unpatched!", "Multiropes active!", "Multiropes deactivated!",
    "Crosshair disabled!", "Crosshair enabled!", "Heat disabled!", "Heat enabled!",
    "Time frozen!", "Time unfrozen!", "200x time of day enabled!", "200x time of day disabled!",
    "Juggernaut enabled!", "Juggernaut disabled!",
    "Money edited!", "Chaos edited!", "Weapon parts edited!", "Vehicle parts edited!",
    "Armor parts edited!", "Heat edited!",
    "1st injection complete!!", "2nd injection complete!!", "3rd injection complete!!",
};

// A failed injection names its block by length, the address just past it and
// the address of its first byte, in upper-case hexadecimal.
struct InjectionFailure {
  std::string_view prefix;
  std::string_view length;
  unsigned long long lengthValue;
};
inline constexpr InjectionFailure injectionFailures[] = {
    {"1st injection fail! ", "4B", 0x4B},
    {"2nd injection fail! ", "2B", 0x2B},
    {"3rd injection fail!", "43", 0x43},
};

namespace status_detail {

inline bool isDecimal(std::string_view s) {
  if (s.empty() || (s.size() > 1 && s[0] == '0')) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// Upper-case hexadecimal without leading zeros; its value in `value`.
inline bool readHex(std::string_view s, unsigned long long& value) {
  if (s.empty() || s.size() > 16 || (s.size() > 1 && s[0] == '0')) return false;
  value = 0;
  for (char c : s) {
    int digit = 0;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else return false;
    value = value * 16 + static_cast<unsigned long long>(digit);
  }
  return true;
}

inline bool strip(std::string_view& s, std::string_view prefix) {
  if (s.substr(0, prefix.size()) != prefix) return false;
  s.remove_prefix(prefix.size());
  return true;
}

}  // namespace status_detail

// Whether `text` is a failed injection's message: its prefix, its length and
// two addresses that lie that length apart.
inline bool isInjectionFailure(std::string_view text, const InjectionFailure& f) {
  using namespace status_detail;
  if (!strip(text, f.prefix) || !strip(text, f.length) || !strip(text, " ")) return false;
  const std::size_t blank = text.find(' ');
  if (blank == std::string_view::npos) return false;
  unsigned long long pastEnd = 0, first = 0;
  return readHex(text.substr(0, blank), pastEnd) && readHex(text.substr(blank + 1), first) &&
         pastEnd - first == f.lengthValue;
}

inline bool isProducibleStatus(std::string_view text) {
  using namespace status_detail;
  for (std::string_view fixed : fixedStatusTexts)
    if (text == fixed) return true;
  for (const InjectionFailure& f : injectionFailures)
    if (isInjectionFailure(text, f)) return true;
  std::string_view rest = text;
  if (strip(rest, "JustCause2: ")) return isDecimal(rest);
  // The hour: the presets and sliders give whole hours from 0 to 25000.
  rest = text;
  if (strip(rest, "Experimental lighting at: ")) return isDecimal(rest) && rest.size() <= 5;
  rest = text;
  if (strip(rest, "Time of Day changed to: ") && rest.size() > 7 &&
      rest.substr(rest.size() - 7) == " hours!") {
    rest.remove_suffix(7);
    return isDecimal(rest) && rest.size() <= 5;
  }
  return false;
}

}  // namespace marrowkit::testing
