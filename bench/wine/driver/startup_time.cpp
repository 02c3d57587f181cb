// Start-up to a shown window, the trainer against the bare window program.
// The probe starts each program from inside the prefix and polls for its
// window; the two programs take turns, so that a change in the machine's
// load meets both alike.
#include <cstdio>
#include <stdexcept>

#include "phases.h"

namespace marrowkit::bench {

using namespace std::chrono_literals;

namespace {

// Wine takes Windows paths; its drive Z: is the host's root.
std::string windowsPath(const std::filesystem::path& path) { return "Z:" + path.string(); }

double startOnce(const Setup& setup, const std::string& exe, const std::string& title) {
  const e2e::RunResult result = e2e::run(
      {setup.loader(), setup.exe("bench_probe.exe"), "startup", "1", title, windowsPath(setup.bin / exe)}, 120s,
      setup.work);
  int run = 0, exitCode = -1;
  unsigned long long micros = 0;
  if (result.exitCode != 0 || std::sscanf(result.out.c_str(), "startup %d %llu %d", &run, &micros, &exitCode) != 3)
    throw std::runtime_error("the probe could not time the start of " + exe + ": " + result.out);
  if (exitCode != 0)
    throw std::runtime_error(exe + " ended with exit code " + std::to_string(exitCode) + " after WM_CLOSE");
  return static_cast<double>(micros) / 1000.0;
}

}  // namespace

Startups measureStartups(const Setup& setup) {
  Startups startups;
  // The first start of each fills the caches and writes the trainer's config.ini.
  startOnce(setup, "marrowkit.exe", e2e::trainerTitle);
  startOnce(setup, "bare_window.exe", bareWindowTitle);
  for (int i = 0; i < setup.startups; ++i) {
    startups.trainerMs.push_back(startOnce(setup, "marrowkit.exe", e2e::trainerTitle));
    startups.bareMs.push_back(startOnce(setup, "bare_window.exe", bareWindowTitle));
  }
  return startups;
}

}  // namespace marrowkit::bench
