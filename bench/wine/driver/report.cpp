// The figures of one run as a Markdown table, with what they rest on.
#include <cmath>
#include <cstdio>
#include <string>

#include "phases.h"
#include "stats.h"

namespace marrowkit::bench {

namespace {

std::string format(const char* pattern, double value) {
  if (std::isnan(value)) return "-";
  char text[64];
  std::snprintf(text, sizeof text, pattern, value);
  return text;
}

std::string ratio(double trainer, double bare) { return bare > 0 ? format("%.2f", trainer / bare) : "-"; }

void row(const std::string& what, const std::string& trainer, const std::string& bare, const std::string& ratio) {
  std::printf("| %s | %s | %s | %s |\n", what.c_str(), trainer.c_str(), bare.c_str(), ratio.c_str());
}

void cpuRow(const std::string& what, double trainerUs, double bareUs) {
  row(what, format("%.0f µs", trainerUs), format("%.0f µs", bareUs), ratio(trainerUs, bareUs));
}

std::string range(const std::vector<double>& samples) {
  return format("%.0f", percentile(samples, 0)) + " / " + format("%.0f ms", percentile(samples, 100));
}

}  // namespace

void printReport(const Setup& setup, const Environment& environment, const ClockCheck& clocks,
                 const std::optional<TickCpu>& cpu, const std::optional<Startups>& startups,
                 const std::optional<HotkeyLatency>& hotkeys) {
  std::printf("\nMarrowkit under Wine against the stand-in game: %s programs, %s, %u CPUs,\n"
              "load average %s before and %s after the run.\n\n",
              setup.architecture.c_str(), environment.wineVersion.c_str(), environment.cpus,
              environment.loadBefore.c_str(), environment.loadAfter.c_str());

  std::printf("| Measure | Trainer | Bare program | Trainer / bare |\n|---|---:|---:|---:|\n");
  if (cpu) {
    cpuRow("CPU per tick, both running in the same window", cpu->trainerTogether.cpuPerTickUs(),
           cpu->bareTogether.cpuPerTickUs());
    cpuRow("CPU per tick, each running alone", cpu->trainerAlone.cpuPerTickUs(), cpu->bareAlone.cpuPerTickUs());
    cpuRow("wineserver CPU per tick, each running alone", cpu->serverPerTickUs(cpu->trainerAlone),
           cpu->serverPerTickUs(cpu->bareAlone));
    row("Ticks per second (20 ms timer), alone", format("%.1f", cpu->trainerAlone.ticksPerSecond()),
        format("%.1f", cpu->bareAlone.ticksPerSecond()), "");
  }
  if (startups) {
    const double trainerStart = median(startups->trainerMs), bareStart = median(startups->bareMs);
    row("Start-up to a shown window, median of " + std::to_string(startups->trainerMs.size()),
        format("%.0f ms", trainerStart), format("%.0f ms", bareStart), ratio(trainerStart, bareStart));
    row("Start-up, fastest / slowest", range(startups->trainerMs), range(startups->bareMs), "");
  }
  if (hotkeys) {
    const std::string presses = std::to_string(hotkeys->latencyMs.size());
    row("Hotkey F3 down to the changed byte in the game, median of " + presses,
        format("%.1f ms", median(hotkeys->latencyMs)), "", "");
    row("Hotkey F3 down to the changed byte in the game, p99 of " + presses,
        format("%.1f ms", percentile(hotkeys->latencyMs, 99)), "", "");
  }

  std::printf("\nHow these were taken:\n");
  std::printf("- Clocks: Windows' system time under Wine (GetSystemTimePreciseAsFileTime) minus the host's\n"
              "  CLOCK_REALTIME lay within [%+.1f, %+.1f] µs over %d readings (median round trip %.0f µs): %s.\n",
              static_cast<double>(clocks.lowNs) / 1000.0, static_cast<double>(clocks.highNs) / 1000.0,
              clocks.readings, clocks.roundTripMedianUs,
              clocks.agree() ? "the two clocks agree" : "THE CLOCKS DISAGREE, the latencies are off by that much");
  if (cpu) {
    std::printf("- CPU: all threads of each program's process, from /proc, over %d s windows after 3 s of\n"
                "  settling; ticks counted by a Wine relay trace of CreateToolhelp32Snapshot, which every tick\n"
                "  of both calls once. The game's window was in front%s, so both polled their 22 keys on\n"
                "  every tick. wineserver: its CPU in the window above its pace with only the game running\n"
                "  (%.1f ms/s).\n",
                setup.cpuSeconds, cpu->gameStayedInFront ? "" : " (NOT for the whole time: it lost the foreground)",
                cpu->idleServerNsPerSecond / 1e6);
  }
  if (startups) {
    std::printf("- Start-up: from just before CreateProcessW in a probe inside the prefix to the first poll\n"
                "  (every ~1 ms) that finds the window visible; the two programs took turns, after one\n"
                "  warm-up start each. The trainer attaches to the game before it shows its window.\n");
  }
  if (hotkeys) {
    std::printf("- Hotkey: %d presses of F3 (Infinite Ammo) with the trainer's window in front%s, after two\n"
                "  warm-up presses; a key-down counts from when the driver wrote it to a running xdotool.\n"
                "  Counted instead from xdotool's answer to a query sent after it (by then the X server had\n"
                "  the key down; the answer came a median %.2f ms after the command): median %.1f ms, p99\n"
                "  %.1f ms. The stand-in polled the byte with a median gap of %.2f ms and timed each change.\n"
                "  Presses without a change within 3 s: %d; changes beyond one per press: %d; changes that\n"
                "  were not a toggle between FF and 00: %d. Every press is in %s.\n",
                static_cast<int>(hotkeys->latencyMs.size()) + hotkeys->missed,
                hotkeys->trainerStayedInFront ? "" : " (it was NOT in front at the end)",
                median(hotkeys->keyDownSpanMs), median(hotkeys->latencyFromAnswerMs),
                percentile(hotkeys->latencyFromAnswerMs, 99), median(hotkeys->pollGapMs), hotkeys->missed,
                hotkeys->extraChanges, hotkeys->wrongValues, (setup.work / "presses.csv").c_str());
  }
}

}  // namespace marrowkit::bench
