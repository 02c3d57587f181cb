// Does Windows' system time under Wine run on the host's real-time clock? The
// hotkey latency compares a time taken in the stand-in with one taken here.
#include <stdexcept>

#include "host.h"
#include "phases.h"
#include "stats.h"
#include "watch_log.h"

namespace marrowkit::bench {

ClockCheck checkClocks(const Setup& setup) {
  constexpr int readings = 200;
  PipedChild probe({setup.loader(), setup.exe("bench_probe.exe"), "clock"});
  ClockCheck check;
  std::vector<double> roundTrips;
  bool first = true;
  for (int i = 0; i < readings + 1; ++i) {
    const std::int64_t before = realtimeNanos();
    if (!probe.write("t")) throw std::runtime_error("the clock probe does not read its input");
    const std::optional<std::string> line = probe.readLine(std::chrono::seconds(60));
    const std::int64_t after = realtimeNanos();
    if (!line) throw std::runtime_error("the clock probe did not answer");
    // The first answer waits for the probe's start.
    if (i == 0) continue;
    const std::int64_t windows = e2e::unixNanosFromFileTime(std::stoull(*line));
    const std::int64_t low = windows - after, high = windows - before;
    if (first || low > check.lowNs) check.lowNs = low;
    if (first || high < check.highNs) check.highNs = high;
    first = false;
    roundTrips.push_back(static_cast<double>(after - before) / 1000.0);
    ++check.readings;
  }
  probe.finish();
  check.roundTripMedianUs = median(roundTrips);
  return check;
}

}  // namespace marrowkit::bench
