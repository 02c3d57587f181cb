// The measurements of the Wine benchmarks, each a phase of one run against
// one stand-in game, and what each of them found.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "harness.h"

namespace marrowkit::bench {

using e2e::Args;
using e2e::Child;

inline constexpr const char* bareTickTitle = "Bare tick";
inline constexpr const char* bareWindowTitle = "Bare window";
inline constexpr const char* bareStartupTitle = "Bare start-up";

struct Setup {
  std::filesystem::path bin;     // the Windows programs of one architecture
  std::filesystem::path work;    // working directory of every program started
  std::filesystem::path prefix;  // the Wine prefix, for finding its server
  std::string architecture;      // "i686" or "x86_64"
  int cpuSeconds = 20;           // length of each CPU measuring window
  int startups = 10;             // starts of each program, after one warm-up start
  int presses = 200;             // hotkey presses measured, after two warm-up presses
  bool cpu = true, startup = true, hotkeys = true;  // the phases to run

  std::string loader() const { return e2e::WineWorld::get().loader(); }
  std::string exe(const std::string& name) const { return (bin / name).string(); }
};

// --- the clocks -------------------------------------------------------------

// Windows' system time against the host's CLOCK_REALTIME, read through a
// probe in the prefix: each reading lies between two host readings, so the
// offset lies in [low, high].
struct ClockCheck {
  int readings = 0;
  std::int64_t lowNs = 0, highNs = 0;  // bounds of (Windows time - host time)
  double roundTripMedianUs = 0;
  bool agree() const { return lowNs <= 0 && highNs >= 0; }
};
ClockCheck checkClocks(const Setup& setup);

// --- CPU per tick -------------------------------------------------------------

// One program over one window of time: the CPU it used and the ticks it ran.
struct TickWindow {
  double seconds = 0;
  std::int64_t cpuNs = 0;
  std::int64_t ticks = 0;
  std::int64_t serverNs = 0;  // wineserver's CPU in the same window, all clients
  double cpuPerTickUs() const { return ticks ? static_cast<double>(cpuNs) / ticks / 1000.0 : 0; }
  double ticksPerSecond() const { return seconds > 0 ? ticks / seconds : 0; }
};

struct TickCpu {
  double idleServerNsPerSecond = 0;  // the server with only the stand-in running
  TickWindow trainerAlone, bareAlone;
  TickWindow trainerTogether, bareTogether;  // both running in the same window
  bool gameStayedInFront = true;
  // The wineserver's CPU per tick for a program running alone, above its idle rate.
  double serverPerTickUs(const TickWindow& alone) const;
};
// Needs the stand-in game running and nothing else of the benchmark.
TickCpu measureTickCpu(const Setup& setup);

// --- start-up ---------------------------------------------------------------------

// One step of a start-up timed by the program's own marks: its name (the
// mark that ends it) and its length in each measured start.
struct StartupStep {
  std::string name;
  std::vector<double> ms;
};

struct Startups {
  // The measured starts, without the warm-up: the trainer, the bare start-up
  // (the same calls to the game and to config.ini, then a bare window), the
  // bare window alone, and the trainer's timed build.
  std::vector<double> trainerMs, floorMs, bareWindowMs, timedMs;
  // From CreateProcessW to each mark of the program, and from the last mark
  // to the window seen shown ("shown"), in the order of the first start.
  std::vector<StartupStep> timedSteps, floorSteps;
  // The timed build's start to its mark "every page built", which it leaves
  // once the window has shown and the other pages are built.
  std::vector<double> timedPagesBuiltMs;
  // The timed build's steps on a first start, with no config.ini: it writes
  // the default one and flushes it to the disk before reading it.
  std::vector<StartupStep> firstStartSteps;
};
Startups measureStartups(const Setup& setup);

// --- hotkey latency ----------------------------------------------------------------

struct HotkeyLatency {
  // From writing the key-down command to xdotool to the stand-in's poll that
  // saw the byte changed: the key went down in the X server a little later.
  std::vector<double> latencyMs;
  // The same from the X server's answer to a query sent after the key-down:
  // the key was down by then, but a busy machine may deliver the answer late.
  std::vector<double> latencyFromAnswerMs;
  std::vector<double> keyDownSpanMs;  // from writing the command to that answer
  std::vector<double> pollGapMs;      // the stand-in's poll gap before each change
  int missed = 0;                     // presses with no change within the deadline
  int extraChanges = 0;               // changes beyond one per press
  int wrongValues = 0;                // changes that did not toggle between 00 and FF
  bool trainerStayedInFront = true;
};
// Needs the stand-in game started with --watch at the ammo byte, its output in `watchLog`.
HotkeyLatency measureHotkeys(const Setup& setup, const std::filesystem::path& watchLog);

// --- the table ----------------------------------------------------------------------

struct Environment {
  std::string wineVersion, loadBefore, loadAfter;
  unsigned cpus = 0;
};

// Rows and notes of the phases that ran.
void printReport(const Setup& setup, const Environment& environment, const ClockCheck& clocks,
                 const std::optional<TickCpu>& cpu, const std::optional<Startups>& startups,
                 const std::optional<HotkeyLatency>& hotkeys);

// --- shared steps ------------------------------------------------------------------------

// Waits until a top-level window with the title is visible; false after the deadline.
bool waitForWindow(const std::string& title, std::chrono::milliseconds deadline = std::chrono::seconds(60));
// Sends WM_CLOSE through the inspector and waits for the process to end.
void closeWindowAndWait(const std::string& title, Child& process);
// Starts the stand-in game with its options, output to `output`, and waits for its window.
std::unique_ptr<Child> startGame(const Setup& setup, const Args& options, const std::filesystem::path& output);

}  // namespace marrowkit::bench
