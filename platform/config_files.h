// The files of the configuration step as it uses them, and the pause between
// two tries of a rename. The program's own is the C runtime's; tests use a
// fake. Only the configuration step at start-up calls these, on the window's
// thread; none of them shows anything.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string_view>

namespace marrowkit {

class ReadableFile {
 public:
  virtual ~ReadableFile() = default;
  // Called by the reader until it returns 0: up to `size` bytes into
  // `buffer`; 0 at the end of the file or on an error. Fewer than asked for
  // is no sign of either.
  virtual std::size_t read(char* buffer, std::size_t size) = 0;
  // Called by the reader after read() gave 0: whether a read has failed (as
  // against reaching the end).
  virtual bool failed() = 0;
};

class WritableFile {
 public:
  virtual ~WritableFile() = default;
  // Called by the writer of the defaults, line by line: appends `bytes` as
  // they are (no text mode); false when not every byte was taken.
  virtual bool write(std::string_view bytes) = 0;
  // Called once after the last write: through the runtime's buffer and the
  // system's cache onto the disk, so that the bytes outlast a power cut.
  // False when the system reports a failure.
  virtual bool flushToDisk() = 0;
  // Called once, last: closes the file; false when the last bytes could not
  // be written. The file is closed either way. A file not closed by this
  // closes when destroyed.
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
  // Called by the reader, once per start: opens an existing file for
  // reading, bytes as they are (no text mode). `file` is set only when the
  // result is `opened`. Creates nothing.
  virtual OpenForReading openForReading(const char* path, std::unique_ptr<ReadableFile>& file) = 0;
  // Called by the writer for the file beside config.ini that it fills:
  // creates the file, or empties an existing one, for writing; null on failure.
  virtual std::unique_ptr<WritableFile> create(const char* path) = 0;
  // Called by the writer once the file is whole: gives the file `from` the
  // name `to`, in the same folder, atomically. Never replaces a file that
  // has the name `to` already (targetExists).
  virtual RenameResult rename(const char* from, const char* to) = 0;
  // Called by the writer for its own file beside config.ini, never for
  // config.ini: deletes the file if it is there; quiet when it is not.
  virtual void remove(const char* path) = 0;
  // Called by the writer between two tries of a denied rename: waits this long.
  virtual void pause(int milliseconds) = 0;
};

}  // namespace marrowkit
