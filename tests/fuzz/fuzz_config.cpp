// config.ini as the trainer reads it, from disk and handed over a few bytes per
// read, against the C runtime's own reading of the same bytes: text mode as
// Windows has it (CR LF becomes LF, CTRL+Z ends the file), lines in pieces of a
// 6000-character fgets buffer, each piece scanned with "#%s %s" or "$%s %s".
// The key descriptions go to setKey, whose own rules the key-name target checks.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/ascii_case.h"
#include "fuzz/fuzz_check.h"
#include "hotkeys/config_reader.h"
#include "hotkeys/runtime_config_files.h"
#include "hotkeys/keys.h"
#include "hotkeys/polling.h"
#include "support/documented_events.h"
#include "support/fake_config_files.h"
#include "support/fake_game.h"
#include "support/fake_window.h"
#include "support/hotkey_state.h"

namespace {

// The program's own files, on a real folder.
marrowkit::RuntimeConfigFiles runtimeFiles;

using namespace marrowkit;
using marrowkit::fuzz::escaped;
using marrowkit::fuzz::sameIgnoringAsciiCase;
using marrowkit::testing::FakeConfigFiles;
using marrowkit::testing::FakeGame;
using marrowkit::testing::FakeProcesses;
using marrowkit::testing::FakeWindow;
using marrowkit::testing::resetHotkeyState;

constexpr std::size_t lineBuffer = 6000;
constexpr std::size_t longestToken = 254;

namespace documented = marrowkit::testing::documented;
static_assert(documented::eventCount == keyEventCount, "the table has an event the program does not");

// What Windows' text mode hands to fgets: CR LF as LF, nothing from CTRL+Z on.
std::string textMode(std::string_view bytes) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\x1A') break;
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    out += bytes[i];
  }
  return out;
}

// The pieces fgets returns with a buffer of lineBuffer characters.
std::vector<std::string> fgetsPieces(const std::string& text) {
  std::vector<std::string> pieces;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t length = 0;
    while (at + length < text.size() && length < lineBuffer - 1) {
      if (text[at + length++] == '\n') break;
    }
    pieces.push_back(text.substr(at, length));
    at += length;
  }
  return pieces;
}

struct Expected {
  keybinds bindings;
  bool sounds = false;
  std::string spawnTexts[9];
};

Expected readAsTheRuntimeDoes(std::string_view bytes) {
  Expected expected;
  resetHotkeyState();
  std::vector<char> name(lineBuffer + 1), value(lineBuffer + 1);
  for (const std::string& piece : fgetsPieces(textMode(bytes))) {
    if (piece.empty() || (piece[0] != '#' && piece[0] != '$')) continue;
    const char* format = piece[0] == '#' ? "#%s %s" : "$%s %s";
    if (std::sscanf(piece.c_str(), format, name.data(), value.data()) != 2) continue;
    if (std::strlen(name.data()) > longestToken || std::strlen(value.data()) > longestToken) continue;
    if (piece[0] == '#') {
      for (const documented::Event& event : documented::events) {
        if (sameIgnoringAsciiCase(name.data(), std::string(event.name).c_str())) {
          setKey(static_cast<KEYS>(event.value), value.data());
          break;
        }
      }
    } else if (sameIgnoringAsciiCase(name.data(), "sounds")) {
      if (sameIgnoringAsciiCase(value.data(), "on")) expected.sounds = true;
    } else {
      for (int n = 1; n <= 9; ++n) {
        const std::string setting = "spawn" + std::to_string(n);
        if (sameIgnoringAsciiCase(name.data(), setting.c_str())) expected.spawnTexts[n - 1] = value.data();
      }
    }
  }
  expected.bindings = keyBinds;
  return expected;
}

const std::string& configPath() {
  static const std::string path = [] {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("marrowkit_fuzz_config_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return (dir / "config.ini").string();
  }();
  return path;
}

void checkLoaded(const Expected& expected, const FakeWindow& window, std::string_view bytes,
                 const std::string& how) {
  for (const documented::Event& event : documented::events) {
    const key& got = keyBinds.keys[event.value];
    const key& want = expected.bindings.keys[event.value];
    FUZZ_CHECK(got.keyCode == want.keyCode && got.shift == want.shift && got.alt == want.alt &&
                   got.ctrl == want.ctrl && got.readyAt == 0.0,
               how + ": " + std::string(event.name) + ": key " + std::to_string(got.keyCode) +
                   ", expected " + std::to_string(want.keyCode) + " for " + escaped(bytes.substr(0, 300)));
  }
  FUZZ_CHECK(sounds == expected.sounds, how + ": " + escaped(bytes.substr(0, 300)));
  for (int n = 1; n <= 9; ++n) {
    FUZZ_CHECK(window.text(spawnBox(n)) == expected.spawnTexts[n - 1],
               how + ": spawn box " + std::to_string(n) + " holds " + escaped(window.text(spawnBox(n))) +
                   ", expected " + escaped(expected.spawnTexts[n - 1]));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const Expected expected = readAsTheRuntimeDoes(bytes);

  {
    std::FILE* file = std::fopen(configPath().c_str(), "wb");
    FUZZ_CHECK(file != nullptr, configPath());
    FUZZ_CHECK(std::fwrite(data, 1, size, file) == size, configPath());
    std::fclose(file);
  }
  FakeGame game;
  FakeProcesses processes{game};
  FakeWindow window;
  Session session{processes, window};
  resetHotkeyState();
  loadConfig(session, runtimeFiles, configPath().c_str());
  checkLoaded(expected, window, bytes, "from disk");
  // The file is the user's: reading it never changes it.
  {
    std::FILE* file = std::fopen(configPath().c_str(), "rb");
    std::string after(size + 1, '\0');
    const std::size_t got = std::fread(after.data(), 1, after.size(), file);
    std::fclose(file);
    FUZZ_CHECK(got == size && std::memcmp(after.data(), data, size) == 0, "config.ini changed");
  }

  // The same bytes handed over a few at a time (the first byte says how many):
  // where one read ends and the next begins changes nothing.
  FakeConfigFiles files;
  files.folder["config.ini"] = {std::string(bytes), std::string(bytes)};
  files.bytesPerRead = 1 + (size == 0 ? 0 : data[0] % 61);
  FakeWindow slowWindow;
  Session slowSession{processes, slowWindow};
  resetHotkeyState();
  loadConfig(slowSession, files, "config.ini");
  checkLoaded(expected, slowWindow, bytes, std::to_string(files.bytesPerRead) + " bytes per read");
  return 0;
}
