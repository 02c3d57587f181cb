// Key descriptions ("!-f2", "numpad5", "PageUp") against a reading of the key
// name rules written here independently of the program. The input holds one or more
// descriptions, one per line, handed to setKey for the same event in turn, so
// that modifier flags add up and unknown names keep the key as they must.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz/ascii_case.h"
#include "fuzz/fuzz_check.h"
#include "hotkeys/keys.h"
#include "support/hotkey_state.h"

namespace {

using marrowkit::fuzz::escaped;
using marrowkit::fuzz::sameIgnoringAsciiCase;

struct Binding {
  std::int32_t keyCode = -1;
  bool shift = false;
  bool alt = false;
  bool ctrl = false;
};

struct NamedKey {
  const char* name;
  std::int32_t code;
};
// In the order the names are tried; any case.
constexpr NamedKey namedKeys[] = {
    {"insert", 0x2D}, {"home", 0x24},     {"pageup", 0x21},   {"delete", 0x2E},   {"end", 0x23},
    {"pagedown", 0x22}, {"capslock", 0x14}, {"numlock", 0x90}, {"scrollock", 0x91},
};

// "%d" as the C runtime reads it: white space, a sign, digits; a number past
// 32 bits wraps modulo 2^32, as the spawn texts are read.
bool scanDecimal(const char* text, std::int32_t& value) {
  while (*text == ' ' || (*text >= '\t' && *text <= '\r')) ++text;
  bool negative = false;
  if (*text == '+' || *text == '-') negative = *text++ == '-';
  if (*text < '0' || *text > '9') return false;
  std::uint32_t magnitude = 0;
  for (; *text >= '0' && *text <= '9'; ++text) magnitude = magnitude * 10u + std::uint32_t(*text - '0');
  value = static_cast<std::int32_t>(negative ? 0u - magnitude : magnitude);
  return true;
}

// The key name rules, step by step.
void referenceSetKey(Binding& b, const char* c) {
  for (;; ++c) {
    if (*c == '!') b.shift = true;
    else if (*c == '-') b.alt = true;
    else if (*c == '.') b.ctrl = true;
    else break;
  }
  const std::size_t length = std::strlen(c);
  if (length == 0) {
    b.keyCode = -1;
    return;
  }
  if (length == 1) {
    if (c[0] >= 'A' && c[0] <= 'Z') b.keyCode = c[0];
    if (c[0] >= 'a' && c[0] <= 'z') b.keyCode = c[0] - 'a' + 'A';
    if (c[0] >= '0' && c[0] <= '9') b.keyCode = c[0];
    return;
  }
  if (c[0] == 'f') {
    if (c[1] >= '2' && c[1] <= '9') {
      b.keyCode = c[1] + 63;
      return;
    }
    if (c[1] == '1' && c[2] == '\0') {
      b.keyCode = 0x70;
      return;
    }
    if (c[1] == '1' && c[2] >= '0' && c[2] <= '2') {
      b.keyCode = 0x79 + (c[2] - '0');
      return;
    }
  }
  std::int32_t n = 0;
  if (std::strncmp(c, "numpad", 6) == 0 && scanDecimal(c + 6, n) && n >= 0 && n <= 9) {
    b.keyCode = 0x60 + n;
    return;
  }
  for (const NamedKey& named : namedKeys) {
    if (sameIgnoringAsciiCase(c, named.name)) {
      b.keyCode = named.code;
      return;
    }
  }
}

std::string describe(const marrowkit::key& k) {
  return "keyCode " + std::to_string(k.keyCode) + (k.shift ? " shift" : "") + (k.alt ? " alt" : "") +
         (k.ctrl ? " ctrl" : "");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace marrowkit;
  constexpr KEYS event = antiheat;
  marrowkit::testing::resetHotkeyState();
  Binding expected;

  std::string_view rest(reinterpret_cast<const char*>(data), size);
  while (true) {
    const std::size_t end = rest.find('\n');
    const std::string description(rest.substr(0, end));  // a C string: it ends at its first NUL
    setKey(event, description.c_str());
    referenceSetKey(expected, description.c_str());

    const key& got = keyBinds.keys[event];
    const std::string detail = "after " + escaped(description) + ": got " + describe(got);
    FUZZ_CHECK(got.keyCode == expected.keyCode, detail);
    FUZZ_CHECK(got.shift == expected.shift && got.alt == expected.alt && got.ctrl == expected.ctrl, detail);
    FUZZ_CHECK(got.readyAt == 0.0, detail);
    for (int other = 0; other < keyEventCount; ++other) {
      if (other == event) continue;
      const key& k = keyBinds.keys[other];
      FUZZ_CHECK(k.keyCode == -1 && !k.shift && !k.alt && !k.ctrl, "event " + std::to_string(other) +
                                                                        " changed: " + describe(k));
    }
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return 0;
}
