// The config files through the C runtime: the program's own. Flushing to the
// disk and the pause are the platform's: POSIX's in runtime_config_files.cpp,
// Windows' in windows/config_files.cpp.
#pragma once

#include <cstdio>

#include "platform/config_files.h"

namespace marrowkit {

class RuntimeConfigFiles final : public ConfigFiles {
 public:
  OpenForReading openForReading(const char* path, std::unique_ptr<ReadableFile>& file) override;
  std::unique_ptr<WritableFile> create(const char* path) override;
  RenameResult rename(const char* from, const char* to) override;
  void remove(const char* path) override;
  void pause(int milliseconds) override;

  // The platform's flush of a C stream's bytes from the system's cache to
  // the disk (after fflush); false on failure.
  static bool commitToDisk(std::FILE* file);
};

}  // namespace marrowkit
