// The files of the configuration step as it uses them, and the pause between
// two tries of a rename. The program's own is the C runtime's; tests use a fake.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string_view>

namespace marrowkit {

class ReadableFile {
 public:
  virtual ~ReadableFile() = default;
  // Up to `size` bytes into `buffer`; 0 at the end of the file or on an error.
  // Fewer than asked for is no sign of either.
  virtual std::size_t read(char* buffer, std::size_t size) = 0;
  // Whether a read has failed (as against reaching the end).
  virtual bool failed() = 0;
};

class WritableFile {
 public:
  virtual ~WritableFile() = default;
  // False when not every byte was taken.
  virtual bool write(std::string_view bytes) = 0;
  // Through the runtime's buffer and the system's cache onto the disk, so that
  // the bytes outlast a power cut. False when the system reports a failure.
  virtual bool flushToDisk() = 0;
  // Closes the file; false when the last bytes could not be written. The file
  // is closed either way. A file not closed by this closes when destroyed.
  virtual bool close() = 0;
};

enum class OpenForReading {
  opened,
  missing,     // nothing by that name (or a folder on the path is missing)
  unreadable,  // something is there but it cannot be read: never to be replaced
};

enum class RenameResult {
  renamed,
  targetExists,  // the new name is taken already: nothing was replaced
  denied,        // access denied or a sharing violation: may pass in a moment
  failed,        // anything else
};

class ConfigFiles {
 public:
  virtual ~ConfigFiles() = default;
  // Opens an existing file for reading, bytes as they are (no text mode).
  // `file` is set only when the result is `opened`.
  virtual OpenForReading openForReading(const char* path, std::unique_ptr<ReadableFile>& file) = 0;
  // Creates the file, or empties an existing one, for writing; null on failure.
  virtual std::unique_ptr<WritableFile> create(const char* path) = 0;
  // Gives the file `from` the name `to`, in the same folder.
  virtual RenameResult rename(const char* from, const char* to) = 0;
  // Deletes the file if it is there; quiet when it is not.
  virtual void remove(const char* path) = 0;
  // Waits this long before the caller tries again.
  virtual void pause(int milliseconds) = 0;
};

}  // namespace marrowkit
