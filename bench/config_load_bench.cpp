// Memory and time to load a large config.ini: run by hand, not a test.
//   config_load_bench [MiB] [folder]     (1024 MiB in the system's temp folder)
// Writes config.ini of that size (the default text over and over, CR LF, ended
// by one binding that only this last line gives), loads it once as the start-up
// does, and prints the wall time, the process's peak resident memory before and
// after the load, and the heap the load took: the most held at once and the
// largest single allocation. The file is read from the page cache, since it
// was just written. It is removed at the end.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <malloc.h>
#include <new>
#include <string>

#include "hotkeys/config_reader.h"
#include "hotkeys/default_config.h"
#include "hotkeys/runtime_config_files.h"
#include "hotkeys/keys.h"
#include "hotkeys/polling.h"
#include "support/fake_game.h"
#include "support/fake_window.h"
#include "support/hotkey_state.h"

namespace {

// The program's own files, on a real folder.
marrowkit::RuntimeConfigFiles runtimeFiles;

// The heap through operator new, counted while `counting` is set.
bool counting = false;
std::size_t liveBytes = 0;
std::size_t peakLiveBytes = 0;
std::size_t largestAllocation = 0;

void* allocate(std::size_t size) {
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p && counting) {
    liveBytes += malloc_usable_size(p);
    peakLiveBytes = std::max(peakLiveBytes, liveBytes);
    largestAllocation = std::max(largestAllocation, size);
  }
  return p;
}

void release(void* p) {
  if (p && counting) liveBytes -= std::min(liveBytes, malloc_usable_size(p));
  std::free(p);
}

long peakResidentKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;  // KiB on Linux
}

}  // namespace

void* operator new(std::size_t size) {
  if (void* p = allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  using namespace marrowkit;
  const std::uintmax_t mebibytes = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1024;
  const fs::path folder = (argc > 2 ? fs::path(argv[2]) : fs::temp_directory_path()) / "marrowkit_config_load_bench";
  fs::create_directories(folder);
  const fs::path path = folder / "config.ini";

  // The default text as the trainer writes it, repeated, with a last line that
  // changes what the default text binds: seen only if the end is reached.
  std::string block;
  for (char c : defaultConfigText) block += c == '\n' ? std::string("\r\n") : std::string(1, c);
  const std::string lastLine = "#antiheat !f7\r\n";
  const std::uintmax_t target = mebibytes << 20;
  {
    std::FILE* out = std::fopen(path.string().c_str(), "wb");
    if (!out) {
      std::perror(path.string().c_str());
      return 1;
    }
    for (std::uintmax_t written = 0; written + block.size() + lastLine.size() <= target; written += block.size())
      std::fwrite(block.data(), 1, block.size(), out);
    std::fwrite(lastLine.data(), 1, lastLine.size(), out);
    if (std::fclose(out) != 0) {
      std::perror(path.string().c_str());
      return 1;
    }
  }
  const std::uintmax_t fileSize = fs::file_size(path);

  testing::FakeGame game;
  testing::FakeProcesses processes{game};
  testing::FakeWindow window;
  Session session{processes, window};
  testing::resetHotkeyState();

  const long residentBefore = peakResidentKiB();
  counting = true;
  const auto start = std::chrono::steady_clock::now();
  loadConfig(session, runtimeFiles, path.string().c_str());
  const auto stop = std::chrono::steady_clock::now();
  counting = false;
  const long residentAfter = peakResidentKiB();
  fs::remove_all(folder);

  const key& antiheatKey = keyBinds.keys[antiheat];
  const bool readToTheEnd = antiheatKey.shift && antiheatKey.keyCode == 0x76;
  const double seconds = std::chrono::duration<double>(stop - start).count();
  std::printf("config.ini of %ju bytes (%.0f MiB), read to its last line: %s\n", fileSize,
              static_cast<double>(fileSize) / (1 << 20), readToTheEnd ? "yes" : "NO");
  std::printf("load time:              %.2f s (%.0f MiB/s)\n", seconds,
              static_cast<double>(fileSize) / (1 << 20) / seconds);
  std::printf("peak resident memory:   %ld KiB before the load, %ld KiB after\n", residentBefore,
              residentAfter);
  std::printf("heap during the load:   at most %zu bytes held at once, largest allocation %zu bytes\n",
              peakLiveBytes, largestAllocation);
  return readToTheEnd ? 0 : 1;
}
