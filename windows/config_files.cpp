// Windows' half of the C runtime's config files: the flush to the disk and the
// pause between two tries of a rename.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <io.h>

#include <cstdio>

#include "hotkeys/runtime_config_files.h"

namespace marrowkit {

// The runtime's _commit hands the file's handle to FlushFileBuffers.
bool RuntimeConfigFiles::commitToDisk(std::FILE* file) { return _commit(_fileno(file)) == 0; }

void RuntimeConfigFiles::pause(int milliseconds) { Sleep(static_cast<DWORD>(milliseconds)); }

}  // namespace marrowkit
