// Names as "config.ini" spells them: the keys known by a word, and the ASCII
// case folding and white space of the C runtime that its lines are read with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace marrowkit {

struct NamedKey {
  std::string_view name;  // matched ignoring ASCII case
  std::int32_t code;      // virtual-key code
};

// Looked up in this order; the first match wins.
inline constexpr NamedKey namedKeys[] = {
    {"insert", 0x2D},     // VK_INSERT
    {"home", 0x24},       // VK_HOME
    {"pageup", 0x21},     // VK_PRIOR
    {"delete", 0x2E},     // VK_DELETE
    {"end", 0x23},        // VK_END
    {"pagedown", 0x22},   // VK_NEXT
    {"capslock", 0x14},   // VK_CAPITAL
    {"numlock", 0x90},    // VK_NUMLOCK
    {"scrollock", 0x91},  // VK_SCROLL, spelt as the users' files have always spelt it
};

inline constexpr std::int32_t vkF1 = 0x70;
inline constexpr std::int32_t vkF10 = 0x79;
inline constexpr std::int32_t vkNumpad0 = 0x60;

// Only A-Z fold: the C runtime's comparison in the "C" locale, whatever the
// code page says about other bytes.
constexpr char lowerAscii(char ch) { return ch >= 'A' && ch <= 'Z' ? char(ch - 'A' + 'a') : ch; }

constexpr bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
  return true;
}

// The white space that "%s" and "%d" skip in the "C" locale.
constexpr bool isCSpace(char ch) {
  return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r';
}

}  // namespace marrowkit
