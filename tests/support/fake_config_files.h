// A fake folder for the configuration step: files as bytes in memory, each also
// as it would stand on the disk after a power cut (what the last flush to the
// disk saw), and the ways in which writing a file and renaming it can fail.
// Renaming onto a taken name fails, as the Windows runtime's rename does.
#pragma once

#include <algorithm>
#include <cstddef>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/config_files.h"

namespace marrowkit::testing {

struct FakeFile {
  std::string bytes;   // what a reader sees
  std::string onDisk;  // what is left after a power cut
};

class FakeConfigFiles : public ConfigFiles {
 public:
  std::map<std::string, FakeFile> folder;

  // Faults.
  bool refuseCreate = false;
  std::size_t diskFullAt = std::numeric_limits<std::size_t>::max();  // a file takes no more bytes
  bool failFlush = false;
  bool failClose = false;
  int renameDenials = 0;  // renames denied (a scanner holds the file) before one goes through
  bool renameFails = false;  // every rename fails for another reason
  std::string appearsBeforeRename;  // when set, another start writes config.ini just before the first rename
  std::size_t bytesPerRead = std::numeric_limits<std::size_t>::max();
  bool readFails = false;  // every read fails at once
  // A read error partway: a read that would give the byte past this many
  // gives only those before it, as fread does, and fails; so does every read
  // after it. A file no longer than this reads to its end.
  std::size_t readFailsAfterBytes = std::numeric_limits<std::size_t>::max();
  // Reads after this many fail, giving nothing.
  std::size_t readFailsAfterReads = std::numeric_limits<std::size_t>::max();

  // What happened.
  int creates = 0;
  int renames = 0;
  std::vector<int> pauses;

  std::map<std::string, std::string> bytes() const {
    std::map<std::string, std::string> out;
    for (const auto& [name, file] : folder) out[name] = file.bytes;
    return out;
  }
  std::map<std::string, std::string> afterPowerCut() const {
    std::map<std::string, std::string> out;
    for (const auto& [name, file] : folder) out[name] = file.onDisk;
    return out;
  }

  OpenForReading openForReading(const char* path, std::unique_ptr<ReadableFile>& file) override {
    const auto found = folder.find(path);
    if (found == folder.end()) return OpenForReading::missing;
    file = std::make_unique<Reader>(*this, found->second.bytes);
    return OpenForReading::opened;
  }

  std::unique_ptr<WritableFile> create(const char* path) override {
    ++creates;
    if (refuseCreate) return nullptr;
    folder[path] = FakeFile{};
    return std::make_unique<Writer>(*this, path);
  }

  RenameResult rename(const char* from, const char* to) override {
    ++renames;
    if (!appearsBeforeRename.empty()) {
      folder[to] = FakeFile{appearsBeforeRename, appearsBeforeRename};
      appearsBeforeRename.clear();
    }
    if (renameFails) return RenameResult::failed;
    if (renameDenials > 0) {
      --renameDenials;
      return RenameResult::denied;
    }
    if (folder.count(to)) return RenameResult::targetExists;
    const auto found = folder.find(from);
    if (found == folder.end()) return RenameResult::failed;
    FakeFile moved = found->second;
    folder.erase(found);
    folder[to] = moved;
    return RenameResult::renamed;
  }

  void remove(const char* path) override { folder.erase(path); }
  void pause(int milliseconds) override { pauses.push_back(milliseconds); }

 private:
  class Reader : public ReadableFile {
   public:
    Reader(FakeConfigFiles& files, std::string bytes) : files_(files), bytes_(std::move(bytes)) {}
    std::size_t read(char* buffer, std::size_t size) override {
      if (files_.readFails || failed_ || reads_++ >= files_.readFailsAfterReads) {
        failed_ = true;
        return 0;
      }
      std::size_t n = std::min({size, files_.bytesPerRead, bytes_.size() - at_});
      if (at_ + n > files_.readFailsAfterBytes) {
        n = files_.readFailsAfterBytes - std::min(at_, files_.readFailsAfterBytes);
        failed_ = true;
      }
      bytes_.copy(buffer, n, at_);
      at_ += n;
      return n;
    }
    bool failed() override { return failed_; }

   private:
    FakeConfigFiles& files_;
    std::string bytes_;
    std::size_t at_ = 0;
    std::size_t reads_ = 0;
    bool failed_ = false;
  };

  class Writer : public WritableFile {
   public:
    Writer(FakeConfigFiles& files, std::string path) : files_(files), path_(std::move(path)) {}
    bool write(std::string_view bytes) override {
      const std::size_t room = files_.diskFullAt - std::min(files_.diskFullAt, file().bytes.size());
      file().bytes += bytes.substr(0, room);
      return bytes.size() <= room;
    }
    bool flushToDisk() override {
      if (files_.failFlush) return false;
      file().onDisk = file().bytes;
      return true;
    }
    bool close() override { return !files_.failClose; }

   private:
    FakeFile& file() { return files_.folder[path_]; }
    FakeConfigFiles& files_;
    std::string path_;
  };
};

// A folder whose config.ini is empty: read at start-up, it binds no key and
// turns no sound on. (A missing one would be written, or its defaults taken,
// and bind every key.)
inline FakeConfigFiles emptyConfigFolder() {
  FakeConfigFiles files;
  files.folder["config.ini"] = {};
  return files;
}

}  // namespace marrowkit::testing
