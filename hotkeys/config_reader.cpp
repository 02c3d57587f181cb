#include "hotkeys/config_reader.h"

#include <cstddef>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hotkeys/config_writer.h"
#include "hotkeys/default_config.h"
#include "hotkeys/key_names.h"
#include "hotkeys/keys.h"
#include "hotkeys/polling.h"

namespace marrowkit {

namespace {

// A line is read in pieces of at most this many characters; each piece is
// classified as a line of its own.
constexpr std::size_t maxPieceLength = 5999;
// Longer event names, key descriptions and setting values are refused: no
// name or value that means anything comes near it.
constexpr std::size_t maxTokenLength = 254;
// What the reader holds of the file at a time, whatever its size: room for a
// whole piece and then some, so that one read takes many lines.
constexpr std::size_t readBufferSize = 64 * 1024;
// Windows' text mode ends the input at the first CTRL+Z: nothing after it is
// ever read, though it is there in the file.
constexpr char endOfFileMark = '\x1A';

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

// Cuts the file into the pieces that a reader with a fixed line buffer sees,
// holding no more than readBufferSize bytes of it at a time, so that a file of
// any size is read in the same memory. Windows' text mode would drop the
// carriage return before each line feed first; that changes nothing here,
// since the scan takes it for white space and it cannot move a piece boundary
// into the text of its line.
class PieceReader {
 public:
  explicit PieceReader(ReadableFile& file) : file_(file), buffer_(readBufferSize) {}

  // The next piece, up to and with its line feed; nothing at the end of the input.
  std::optional<std::string_view> next() {
    for (;;) {
      const std::string_view held(buffer_.data() + begin_, end_ - begin_);
      const std::string_view window = held.substr(0, maxPieceLength);
      const std::size_t newline = window.find('\n');
      std::size_t length;
      if (newline != std::string_view::npos) length = newline + 1;
      else if (window.size() == maxPieceLength || (atEnd_ && !window.empty())) length = window.size();
      else if (atEnd_) return std::nullopt;
      else {
        refill();
        continue;
      }
      begin_ += length;
      return window.substr(0, length);
    }
  }

  // Whether the file gave not a single byte, the mark included.
  bool gaveNothing() const { return !gaveAny_; }

 private:
  // Moves the unread rest to the front and reads behind it.
  void refill() {
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
    const std::size_t got = file_.read(buffer_.data() + end_, buffer_.size() - end_);
    if (got == 0) {
      atEnd_ = true;
      // A line that a read error cut short is not the line in the file: its
      // start alone can name another key ("f" of "f2").
      if (file_.failed()) end_ = begin_;
      return;
    }
    gaveAny_ = true;
    const std::string_view fresh(buffer_.data() + end_, got);
    const std::size_t mark = fresh.find(endOfFileMark);
    if (mark == std::string_view::npos) {
      end_ += got;
    } else {
      end_ += mark;
      atEnd_ = true;
    }
  }

  ReadableFile& file_;
  std::vector<char> buffer_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool atEnd_ = false;
  bool gaveAny_ = false;
};

// The first line of the text with its line feed; the whole text where it has
// none, so that a loop over the lines always reaches the end.
std::string_view firstLine(std::string_view text) {
  const std::size_t newline = text.find('\n');
  return newline == std::string_view::npos ? text : text.substr(0, newline + 1);
}

// The default text, which has neither long lines nor the end-of-file mark.
void applyDefaults(Session& session) {
  for (std::string_view text = defaultConfigText; !text.empty();) {
    const std::string_view line = firstLine(text);
    applyLine(session, line);
    text.remove_prefix(line.size());
  }
}

enum class ReadResult { read, missing, unreadable };

// Applies the file line by line, up to its end or the first read error.
ReadResult readConfig(Session& session, ConfigFiles& files, const char* path) {
  std::unique_ptr<ReadableFile> file;
  switch (files.openForReading(path, file)) {
    case OpenForReading::opened:
      break;
    case OpenForReading::missing:
      return ReadResult::missing;
    case OpenForReading::unreadable:
      return ReadResult::unreadable;
  }
  PieceReader pieces(*file);
  while (const auto piece = pieces.next()) applyLine(session, *piece);
  // A path that opens but yields nothing but an error (a directory, on some
  // systems) is as unreadable as one that does not open; nothing was applied.
  if (pieces.gaveNothing() && file->failed()) return ReadResult::unreadable;
  return ReadResult::read;
}

}  // namespace

void loadConfig(Session& session, ConfigFiles& files, const char* path) {
  switch (readConfig(session, files, path)) {
    case ReadResult::read:
      return;
    case ReadResult::unreadable:
      // The file is the user's: never overwrite it. Run as a fresh one would.
      applyDefaults(session);
      return;
    case ReadResult::missing:
      break;
  }
  writeDefaults(files, path);
  // Where it could not be written (a read-only folder, no right to create a
  // file), or not read back, the defaults hold all the same, as on any first start.
  if (readConfig(session, files, path) != ReadResult::read) applyDefaults(session);
}

}  // namespace marrowkit
