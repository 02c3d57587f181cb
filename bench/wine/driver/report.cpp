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

const StartupStep* stepNamed(const std::vector<StartupStep>& steps, const std::string& name) {
  for (const StartupStep& step : steps)
    if (step.name == name) return &step;
  return nullptr;
}

// The median of the rounds' own differences: the two programs of a round ran
// within seconds of each other.
double medianDifference(const std::vector<double>& a, const std::vector<double>& b) {
  std::vector<double> differences;
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) differences.push_back(a[i] - b[i]);
  return median(differences);
}

// The steps of the trainer's timed start-up, each beside the same step of the
// bare start-up where it has one, in the trainer's order.
void printSteps(const Startups& startups) {
  std::printf("\n| Step of the start-up, median of %zu | Trainer, timed build | bare_startup.exe | Difference, "
              "median of the rounds' own |\n|---|---:|---:|---:|\n",
              startups.timedMs.size());
  const auto ms = [](double value) { return format("%.1f ms", value); };
  const auto difference = [](double value) { return format("%+.1f ms", value); };
  double timedSum = 0, floorSum = 0;
  for (const StartupStep& step : startups.timedSteps) {
    const double timed = median(step.ms);
    timedSum += timed;
    if (const StartupStep* floor = stepNamed(startups.floorSteps, step.name)) {
      floorSum += median(floor->ms);
      row(step.name, ms(timed), ms(median(floor->ms)), difference(medianDifference(step.ms, floor->ms)));
    } else {
      row(step.name, ms(timed), "-", difference(timed));
    }
  }
  for (const StartupStep& step : startups.floorSteps) {
    if (stepNamed(startups.timedSteps, step.name)) continue;
    floorSum += median(step.ms);
    row(step.name, "-", ms(median(step.ms)), difference(-median(step.ms)));
  }
  row("Sum of the steps' medians", ms(timedSum), ms(floorSum), difference(timedSum - floorSum));
  row("Whole start-up", ms(median(startups.timedMs)), ms(median(startups.floorMs)),
      difference(medianDifference(startups.timedMs, startups.floorMs)));
  const StartupStep* firstConfig = stepNamed(startups.firstStartSteps, "config.ini");
  const StartupStep* laterConfig = stepNamed(startups.timedSteps, "config.ini");
  if (firstConfig && laterConfig) {
    row("config.ini on a first start (written, flushed, read), against a later start, median of " +
            std::to_string(firstConfig->ms.size()),
        ms(median(firstConfig->ms)), "-", difference(median(firstConfig->ms) - median(laterConfig->ms)));
  }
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
    const std::string starts = std::to_string(startups->trainerMs.size());
    const double trainerStart = median(startups->trainerMs);
    const double floorStart = median(startups->floorMs), windowStart = median(startups->bareWindowMs);
    row("Start-up to a shown window against bare_startup.exe, median of " + starts,
        format("%.0f ms", trainerStart), format("%.0f ms", floorStart), ratio(trainerStart, floorStart));
    row("Start-up against bare_startup.exe, fastest / slowest", range(startups->trainerMs),
        range(startups->floorMs), "");
    // Each round starts every program once, within seconds: the median of the
    // rounds' own ratios is the least touched by the machine's changing load.
    std::vector<double> roundRatios;
    for (std::size_t i = 0; i < startups->trainerMs.size() && i < startups->floorMs.size(); ++i)
      roundRatios.push_back(startups->trainerMs[i] / startups->floorMs[i]);
    row("Start-up against bare_startup.exe, median of the " + starts + " rounds' own ratios", "", "",
        format("%.2f", median(roundRatios)));
    row("Start-up to a shown window against bare_window.exe, median of " + starts, format("%.0f ms", trainerStart),
        format("%.0f ms", windowStart), ratio(trainerStart, windowStart));
    // The pages after the first are built once the window has shown; only
    // the timed build says when it is done.
    if (!startups->timedPagesBuiltMs.empty()) {
      std::vector<double> pageRatios;
      for (std::size_t i = 0; i < startups->timedPagesBuiltMs.size() && i < startups->floorMs.size(); ++i)
        pageRatios.push_back(startups->timedPagesBuiltMs[i] / startups->floorMs[i]);
      row("Start-up to every page built (timed build) against bare_startup.exe's shown window, median of " +
              std::to_string(startups->timedPagesBuiltMs.size()) + "; the rounds' own ratios",
          format("%.0f ms", median(startups->timedPagesBuiltMs)), format("%.0f ms", floorStart),
          format("%.2f", median(pageRatios)));
      row("Timed build: start-up to a shown window, then to every page built, median of " +
              std::to_string(startups->timedMs.size()),
          format("%.0f ms", median(startups->timedMs)) + ", " + format("%.0f ms", median(startups->timedPagesBuiltMs)),
          "", "");
    }
  }
  if (hotkeys) {
    const std::string presses = std::to_string(hotkeys->latencyMs.size());
    row("Hotkey F3 down to the changed byte in the game, median of " + presses,
        format("%.1f ms", median(hotkeys->latencyMs)), "", "");
    row("Hotkey F3 down to the changed byte in the game, p99 of " + presses,
        format("%.1f ms", percentile(hotkeys->latencyMs, 99)), "", "");
  }

  if (startups) printSteps(*startups);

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
                "  (every ~1 ms) that finds the window visible; the programs took turns, after one warm-up\n"
                "  start each. The trainer attaches to the game before it shows its window; bare_startup.exe\n"
                "  makes the calls that attaching must make (privilege, snapshot, open, 2 reads, 10 writes\n"
                "  through their own handle, 18 reads, 7 writes, config.ini read) and shows a bare window.\n"
                "- Steps: the trainer's timed build (marrowkit_timed.exe, the same sources with the start-up's\n"
                "  marks compiled in) and bare_startup.exe note the performance counter at the end of each\n"
                "  step; \"start\" runs from CreateProcessW to WinMain (Wine's process start, the DLLs, the C\n"
                "  runtime), \"shown\" from the last mark to the window seen visible. bare_startup.exe's first\n"
                "  call into user32 (its \"window classes\") sets up Wine's display driver, which the trainer's\n"
                "  common controls DLL does during its \"start\". The first starts: the timed build with no\n"
                "  config.ini, after the warm-up starts.\n");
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
