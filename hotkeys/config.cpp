#include "hotkeys/config.h"

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "hotkeys/key_names.h"
#include "hotkeys/keys.h"
#include "hotkeys/polling.h"

namespace marrowkit {

const std::string_view defaultConfigText =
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
    ";;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;\n"
    "#infinitehealth     f2\n"
    "#infiniteammo       f3\n"
    "#strongrope         f4\n"
    "#multipleropes      f4\n"
    "#invisiblecrosshair f5\n"
    "#antiheat           f6\n"
    "#resistexplosions   f7\n"
    "#freezedaytime      f8\n"
    "#superspeeddaytime  f9\n"
    "#daytimedawn        home\n"
    "#daytimenoon        end\n"
    "#daytimedusk        pageup\n"
    "#daytimenight       pagedown\n"
    "#spawn1             numpad1\n"
    "#spawn2             numpad2\n"
    "#spawn3             numpad3\n"
    "#spawn4             numpad4\n"
    "#spawn5             numpad5\n"
    "#spawn6             numpad6\n"
    "#spawn7             numpad7\n"
    "#spawn8             numpad8\n"
    "#spawn9             numpad9\n"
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
    "$spawn9             obj06\n"
    ;

namespace {

// A line is read in pieces of at most this many characters; each piece is
// classified as a line of its own.
constexpr std::size_t maxPieceLength = 5999;
// Longer event names, key descriptions and setting values are refused: no
// name or value that means anything comes near it.
constexpr std::size_t maxTokenLength = 254;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

File openFile(const char* path, const char* mode) { return File(std::fopen(path, mode)); }

struct Entry {
  std::string_view name;
  std::string_view value;
};

std::size_t skipSpace(std::string_view text, std::size_t i) {
  while (i < text.size() && isCSpace(text[i])) ++i;
  return i;
}

std::size_t tokenEnd(std::string_view text, std::size_t i) {
  while (i < text.size() && !isCSpace(text[i])) ++i;
  return i;
}

// The two tokens after the marker, as "#%s %s" reads them: white space before
// each is skipped and whatever follows the second is ignored. A line with
// fewer than two tokens, or with a token too long to hold, gives nothing.
std::optional<Entry> scanEntry(std::string_view line) {
  line = line.substr(0, line.find('\0'));  // the scan ends at a NUL, as in a C string
  const std::size_t nameBegin = skipSpace(line, 1);
  const std::size_t nameEnd = tokenEnd(line, nameBegin);
  const std::size_t valueBegin = skipSpace(line, nameEnd);
  const std::size_t valueEnd = tokenEnd(line, valueBegin);
  const Entry entry{line.substr(nameBegin, nameEnd - nameBegin),
                    line.substr(valueBegin, valueEnd - valueBegin)};
  if (entry.name.empty() || entry.value.empty()) return std::nullopt;
  if (entry.name.size() > maxTokenLength || entry.value.size() > maxTokenLength) return std::nullopt;
  return entry;
}

void applyBinding(const Entry& entry) {
  for (int event = 0; event < keyEventCount; ++event) {
    if (equalsIgnoringAsciiCase(entry.name, keyEventNames[event])) {
      setKey(static_cast<KEYS>(event), std::string(entry.value).c_str());
      return;
    }
  }
}

// "spawn1" .. "spawn9" in any case: the box number, else 0.
int spawnBoxNumber(std::string_view name) {
  constexpr std::string_view prefix = "spawn";
  if (name.size() != prefix.size() + 1) return 0;
  if (!equalsIgnoringAsciiCase(name.substr(0, prefix.size()), prefix)) return 0;
  const char digit = name.back();
  return digit >= '1' && digit <= '9' ? digit - '0' : 0;
}

void applySetting(Session& session, const Entry& entry) {
  if (equalsIgnoringAsciiCase(entry.name, "sounds")) {
    if (equalsIgnoringAsciiCase(entry.value, "on")) sounds = true;
    return;
  }
  if (const int box = spawnBoxNumber(entry.name); box != 0)
    session.window.setText(spawnBox(box), entry.value);
}

void applyLine(Session& session, std::string_view line) {
  if (line.empty() || (line[0] != '#' && line[0] != '$')) return;
  const auto entry = scanEntry(line);
  if (!entry) return;
  if (line[0] == '#') applyBinding(*entry);
  else applySetting(session, *entry);
}

// Cuts text into the pieces that a reader with a fixed line buffer sees.
// Windows' text mode would drop the carriage return before each line feed
// first; that changes nothing here, since the scan takes it for white space
// and it cannot move a piece boundary into the text of its line.
void applyText(Session& session, std::string_view text) {
  while (!text.empty()) {
    const std::size_t newline = text.find('\n');
    std::size_t length = newline == std::string_view::npos ? text.size() : newline + 1;
    if (length > maxPieceLength) length = maxPieceLength;
    applyLine(session, text.substr(0, length));
    text.remove_prefix(length);
  }
}

// Windows' text mode ends the input at the first CTRL+Z: nothing after it is
// ever read, though it is there in the file.
std::string_view beforeEndOfFileMark(std::string_view raw) {
  constexpr char ctrlZ = '\x1A';
  return raw.substr(0, raw.find(ctrlZ));
}

enum class ReadResult { read, missing, unreadable };

// Reads the whole file, up to the end or the first read error.
ReadResult readFile(const char* path, std::string& raw) {
  errno = 0;
  File file = openFile(path, "rb");
  if (!file) {
    // Only a path that leads to nothing may be created; anything else that
    // is there (locked, not a file, a link loop) belongs to the user.
    return errno == ENOENT || errno == ENOTDIR ? ReadResult::missing : ReadResult::unreadable;
  }
  char chunk[4096];
  for (;;) {
    const std::size_t got = std::fread(chunk, 1, sizeof chunk, file.get());
    raw.append(chunk, got);
    if (got < sizeof chunk) break;
  }
  // A path that opens but yields nothing but an error (a directory, on some
  // systems) is as unreadable as one that does not open.
  if (raw.empty() && std::ferror(file.get())) return ReadResult::unreadable;
  return ReadResult::read;
}

// Binary mode with explicit CR LF, so that every platform writes the bytes
// that Windows' text mode writes. False when any byte did not land.
bool writeDefaultText(std::FILE* file) {
  std::string_view text = defaultConfigText;
  while (!text.empty()) {
    const std::size_t newline = text.find('\n');
    const std::string_view line = text.substr(0, newline);
    if (std::fwrite(line.data(), 1, line.size(), file) != line.size()) return false;
    if (std::fwrite("\r\n", 1, 2, file) != 2) return false;
    text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
  }
  return std::fflush(file) == 0;
}

// The defaults go to a file beside config.ini, which takes its name only once
// every byte is on disk: a crash or a full disk leaves no config.ini rather
// than a stub that binds nothing, and the next start simply tries again.
void writeDefaults(const char* path) {
  const std::string temporary = std::string(path) + ".tmp";
  // A leftover of an interrupted start is replaced, never written through.
  std::remove(temporary.c_str());
  File file = openFile(temporary.c_str(), "wb");
  if (!file) return;
  const bool written = writeDefaultText(file.get());
  if (std::fclose(file.release()) != 0 || !written) {
    std::remove(temporary.c_str());
    return;
  }
  // Within one folder a rename is atomic. Where config.ini has appeared in
  // the meantime, the Windows runtime refuses to replace it, which keeps it.
  if (std::rename(temporary.c_str(), path) != 0) std::remove(temporary.c_str());
}

}  // namespace

void loadConfig(Session& session, const char* path) {
  std::string raw;
  switch (readFile(path, raw)) {
    case ReadResult::read:
      break;
    case ReadResult::unreadable:
      // The file is the user's: never overwrite it. Run as a fresh one would.
      applyText(session, defaultConfigText);
      return;
    case ReadResult::missing:
      writeDefaults(path);
      raw.clear();
      if (readFile(path, raw) != ReadResult::read) return;
      break;
  }
  applyText(session, beforeEndOfFileMark(raw));
}

}  // namespace marrowkit
