#include "hotkeys/keys.h"

#include <cstddef>
#include <string_view>

#include "hotkeys/key_names.h"

namespace marrowkit {

keybinds keyBinds;

const std::string_view keyEventNames[keyEventCount] = {
    "infinitehealth", "infiniteammo", "strongrope", "multipleropes", "invisiblecrosshair",
    "antiheat", "resistexplosions", "freezedaytime", "superspeeddaytime",
    "daytimedawn", "daytimenoon", "daytimedusk", "daytimenight",
    "spawn1", "spawn2", "spawn3", "spawn4", "spawn5", "spawn6", "spawn7", "spawn8", "spawn9"};

namespace {

constexpr std::string_view numpadPrefix = "numpad";

// Reads a decimal integer the way "%d" does (white space, optional sign,
// digits; the rest is not looked at) and tells whether it lies in 0..9.
// Digits are folded in one at a time and the scan stops as soon as the value
// leaves that range, so no number of any length can overflow.
bool readDigitValue(std::string_view text, int& value) {
  std::size_t i = 0;
  while (i < text.size() && isCSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i >= text.size() || text[i] < '0' || text[i] > '9') return false;
  int magnitude = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    magnitude = magnitude * 10 + (text[i] - '0');
    if (magnitude > 9) return false;
  }
  if (negative && magnitude != 0) return false;
  value = magnitude;
  return true;
}

// A key code for a name without modifiers, or -1 when it names no key.
std::int32_t keyCodeOf(std::string_view name) {
  if (name.size() == 1) {
    const char ch = name[0];
    if (ch >= 'A' && ch <= 'Z') return ch;
    if (ch >= 'a' && ch <= 'z') return ch - 'a' + 'A';
    if (ch >= '0' && ch <= '9') return ch;
    return -1;
  }
  if (name[0] == 'f') {
    if (name[1] >= '2' && name[1] <= '9') return vkF1 + (name[1] - '1');
    if (name[1] == '1') {
      if (name.size() == 2) return vkF1;
      if (name[2] >= '0' && name[2] <= '2') return vkF10 + (name[2] - '0');
    }
  }
  if (name.substr(0, numpadPrefix.size()) == numpadPrefix) {
    int digit = 0;
    if (readDigitValue(name.substr(numpadPrefix.size()), digit)) return vkNumpad0 + digit;
  }
  for (const NamedKey& named : namedKeys)
    if (equalsIgnoringAsciiCase(name, named.name)) return named.code;
  return -1;
}

}  // namespace

void setKey(KEYS k, const char* c) {
  key& record = keyBinds.keys[k];
  std::string_view rest(c);
  for (; !rest.empty(); rest.remove_prefix(1)) {
    if (rest[0] == '!') record.shift = true;
    else if (rest[0] == '-') record.alt = true;
    else if (rest[0] == '.') record.ctrl = true;
    else break;
  }
  if (rest.empty()) {
    record.keyCode = -1;
    return;
  }
  // An unknown name keeps whatever key an earlier line gave the event.
  const std::int32_t code = keyCodeOf(rest);
  if (code != -1) record.keyCode = code;
}

}  // namespace marrowkit
