// Reads what the stand-in game writes with --watch and --world-after: the
// first value of the watched byte, every change, and when the map loaded,
// each timed on the Windows system clock, which Wine takes from the host's
// real-time clock.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace marrowkit::e2e {

// Windows' system time (100 ns units since 1601) as nanoseconds since 1970,
// the unit of the host's CLOCK_REALTIME.
inline std::int64_t unixNanosFromFileTime(unsigned long long fileTime) {
  constexpr unsigned long long unixEpoch = 116444736000000000ULL;
  return (static_cast<std::int64_t>(fileTime) - static_cast<std::int64_t>(unixEpoch)) * 100;
}

struct WatchStart {
  std::uint32_t address = 0;
  std::uint8_t value = 0;
  std::int64_t at = 0;  // unix ns
};

struct WatchChange {
  std::int64_t seenAt = 0;        // unix ns of the poll that saw the new value
  std::int64_t previousPoll = 0;  // unix ns of the poll before, which still saw the old one
  std::uint8_t from = 0, to = 0;
};

// Follows the stand-in's output file as it grows; only complete lines count.
class WatchLog {
 public:
  explicit WatchLog(std::filesystem::path file) : file_(std::move(file)) {}

  // Reads what was added since the last call.
  void update() {
    std::ifstream in(file_, std::ios::binary);
    if (!in) return;
    in.seekg(static_cast<std::streamoff>(consumed_));
    std::string chunk((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::size_t lineStart = 0;
    for (std::size_t end; (end = chunk.find('\n', lineStart)) != std::string::npos; lineStart = end + 1) {
      parse(chunk.substr(lineStart, end - lineStart));
    }
    consumed_ += lineStart;
  }

  const std::optional<WatchStart>& start() const { return start_; }
  const std::vector<WatchChange>& changes() const { return changes_; }
  // When the map loaded (unix ns), once the stand-in has said so.
  const std::optional<std::int64_t>& world() const { return world_; }

 private:
  void parse(const std::string& line) {
    unsigned address = 0, value = 0, from = 0, to = 0;
    unsigned long long at = 0, previous = 0;
    if (std::sscanf(line.c_str(), "watch 0x%x %x %llu", &address, &value, &at) == 3) {
      start_ = WatchStart{address, static_cast<std::uint8_t>(value), unixNanosFromFileTime(at)};
    } else if (std::sscanf(line.c_str(), "change %llu %llu %x %x", &at, &previous, &from, &to) == 4) {
      changes_.push_back({unixNanosFromFileTime(at), unixNanosFromFileTime(previous),
                          static_cast<std::uint8_t>(from), static_cast<std::uint8_t>(to)});
    } else if (std::sscanf(line.c_str(), "world %llu", &at) == 1) {
      world_ = unixNanosFromFileTime(at);
    }
  }

  std::filesystem::path file_;
  std::size_t consumed_ = 0;
  std::optional<WatchStart> start_;
  std::vector<WatchChange> changes_;
  std::optional<std::int64_t> world_;
};

}  // namespace marrowkit::e2e
