#include "hotkeys/runtime_config_files.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string_view>

#if !defined(_WIN32)
#include <time.h>
#include <unistd.h>
#endif

namespace marrowkit {

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

class RuntimeReadableFile final : public ReadableFile {
 public:
  explicit RuntimeReadableFile(File file) : file_(std::move(file)) {}
  std::size_t read(char* buffer, std::size_t size) override {
    return std::fread(buffer, 1, size, file_.get());
  }
  bool failed() override { return std::ferror(file_.get()) != 0; }

 private:
  File file_;
};

class RuntimeWritableFile final : public WritableFile {
 public:
  explicit RuntimeWritableFile(File file) : file_(std::move(file)) {}
  bool write(std::string_view bytes) override {
    return std::fwrite(bytes.data(), 1, bytes.size(), file_.get()) == bytes.size();
  }
  bool flushToDisk() override {
    return std::fflush(file_.get()) == 0 && RuntimeConfigFiles::commitToDisk(file_.get());
  }
  bool close() override { return file_ && std::fclose(file_.release()) == 0; }

 private:
  File file_;
};

}  // namespace

OpenForReading RuntimeConfigFiles::openForReading(const char* path,
                                                  std::unique_ptr<ReadableFile>& file) {
  errno = 0;
  File opened(std::fopen(path, "rb"));
  if (!opened) {
    // Only a path that leads to nothing may be created; anything else that
    // is there (locked, not a file, a link loop) belongs to the user.
    return errno == ENOENT || errno == ENOTDIR ? OpenForReading::missing : OpenForReading::unreadable;
  }
  file = std::make_unique<RuntimeReadableFile>(std::move(opened));
  return OpenForReading::opened;
}

std::unique_ptr<WritableFile> RuntimeConfigFiles::create(const char* path) {
  File file(std::fopen(path, "wb"));
  if (!file) return nullptr;
  return std::make_unique<RuntimeWritableFile>(std::move(file));
}

RenameResult RuntimeConfigFiles::rename(const char* from, const char* to) {
  errno = 0;
  if (std::rename(from, to) == 0) return RenameResult::renamed;
  // The Windows runtime gives EEXIST where the new name is taken (it never
  // replaces a file), and EACCES for both a denied access and a sharing
  // violation, such as a scanner that holds the file open.
  if (errno == EEXIST) return RenameResult::targetExists;
  if (errno == EACCES) return RenameResult::denied;
  return RenameResult::failed;
}

void RuntimeConfigFiles::remove(const char* path) { std::remove(path); }

#if !defined(_WIN32)

bool RuntimeConfigFiles::commitToDisk(std::FILE* file) { return fsync(fileno(file)) == 0; }

void RuntimeConfigFiles::pause(int milliseconds) {
  timespec left{milliseconds / 1000, (milliseconds % 1000) * 1000000L};
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

#endif

}  // namespace marrowkit
