#include "hotkeys/keys.h"

#include <cstddef>
#include <string_view>

#include "hotkeys/key_names.h"
#include "tools/scan_decimal.h"

namespace marrowkit {

keybinds keyBinds;

namespace {

constexpr std::string_view numpadPrefix = "numpad";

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
    // Read as the spawn texts are, so that both readers of "%d" agree.
    const auto digit = scanDecimal(name.substr(numpadPrefix.size()));
    if (digit && *digit >= 0 && *digit <= 9) return vkNumpad0 + *digit;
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
