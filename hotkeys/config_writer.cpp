#include "hotkeys/config_writer.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "hotkeys/default_config.h"

namespace marrowkit {
namespace {

// The pauses between tries of a rename that was denied. A virus scanner or the
// search indexer that opens the new file as it is closed holds it for some
// milliseconds, seldom longer: short pauses first, ten tries in about a second
// in all, so that a folder that denies for good delays the start no more.
constexpr int renamePausesMs[] = {10, 20, 40, 80, 160, 160, 160, 160, 160};

// Binary mode with explicit CR LF, so that every platform writes the bytes
// that Windows' text mode writes. False when any byte did not land.
bool writeDefaultText(WritableFile& file) {
  for (std::string_view text = defaultConfigText; !text.empty();) {
    const std::size_t newline = text.find('\n');
    const std::string_view content = text.substr(0, newline);
    text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
    if (!file.write(content) || !file.write("\r\n")) return false;
  }
  return file.flushToDisk();
}

// Gives the written file its name, trying again for a while where access is
// denied; never where the name is taken, for then that file is the one to read.
bool moveIntoPlace(ConfigFiles& files, const char* from, const char* to) {
  RenameResult result = files.rename(from, to);
  for (const int pause : renamePausesMs) {
    if (result != RenameResult::denied) break;
    files.pause(pause);
    result = files.rename(from, to);
  }
  return result == RenameResult::renamed;
}

}  // namespace

// The defaults go to a file beside config.ini, which takes its name only once
// every byte is on the disk (flushed through the system's cache): a crash, a
// power cut or a full disk leaves no config.ini rather than a stub that binds
// nothing, and the next start simply tries again.
void writeDefaults(ConfigFiles& files, const char* path) {
  const std::string temporary = std::string(path) + ".tmp";
  // A leftover of an interrupted start is replaced, never written through.
  files.remove(temporary.c_str());
  std::unique_ptr<WritableFile> file = files.create(temporary.c_str());
  if (!file) return;
  const bool written = writeDefaultText(*file);
  const bool closed = file->close();
  // Within one folder a rename is atomic. Where config.ini has appeared in
  // the meantime, the Windows runtime refuses to replace it, which keeps it.
  if (written && closed && moveIntoPlace(files, temporary.c_str(), path)) return;
  files.remove(temporary.c_str());
}

}  // namespace marrowkit
