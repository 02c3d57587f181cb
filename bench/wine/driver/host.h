// What the benchmarks read from the host: its real-time clock, the CPU time
// of a process from /proc, the Wine server of a prefix, and a child process
// spoken to line by line through pipes.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace marrowkit::bench {

// CLOCK_REALTIME in nanoseconds: the clock that Wine's system time follows.
std::int64_t realtimeNanos();

// CPU time of all threads of a process so far, in nanoseconds; nothing once
// the process is gone.
std::optional<std::int64_t> cpuNanos(pid_t pid);

// The wineserver that serves the prefix: it runs in a directory named after
// the prefix's device and inode.
std::optional<pid_t> wineserverOf(const std::filesystem::path& prefix);

// The first line of /proc/loadavg's three averages.
std::string loadAverage();

void sleepFor(std::chrono::microseconds time);

// A process whose standard input and output are pipes to this one.
class PipedChild {
 public:
  explicit PipedChild(const std::vector<std::string>& argv);
  PipedChild(const PipedChild&) = delete;
  PipedChild& operator=(const PipedChild&) = delete;
  ~PipedChild();

  bool write(const std::string& text);
  // One line without its newline; nothing when none came within the time or
  // the output ended.
  std::optional<std::string> readLine(std::chrono::milliseconds deadline);
  // Closes its input and waits for its end.
  void finish();

 private:
  pid_t pid_ = -1;
  int in_ = -1, out_ = -1;
  std::string pending_;
};

}  // namespace marrowkit::bench
