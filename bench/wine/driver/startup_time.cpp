// Start-up to a shown window: the trainer against the bare start-up, which
// makes only the calls that the trainer's start-up must make and then shows a
// bare window, and against the bare window alone. The probe starts each
// program from inside the prefix and polls for its window; the programs take
// turns, so that a change in the machine's load meets all of them alike.
//
// The trainer's timed build and the bare start-up leave a mark at the end of
// each step of their start-up (bench/wine/mark_recorder.cpp); with the probe's
// own reading of the same performance counter before CreateProcessW and when
// it saw the window, the marks give the length of every step.
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "phases.h"

namespace marrowkit::bench {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr const char* marksFile = "startup_marks.txt";
// Left after the window has shown: no step of the way to it.
constexpr const char* pagesBuiltMark = "every page built";
constexpr int firstStarts = 3;

// Wine takes Windows paths; its drive Z: is the host's root.
std::string windowsPath(const fs::path& path) { return "Z:" + path.string(); }

struct Start {
  double ms = 0;
  long long startedCounter = 0, shownCounter = 0;
};

// A program, the class of its main window and that window's title.
struct Program {
  const char* exe;
  const char* windowClass;
  const char* title;
};
constexpr Program trainer{"marrowkit.exe", "Form1", e2e::trainerTitle};
constexpr Program timedTrainer{"marrowkit_timed.exe", "Form1", e2e::trainerTitle};
constexpr Program bareStartup{"bare_startup.exe", "BareStartup", bareStartupTitle};
constexpr Program bareWindow{"bare_window.exe", "BareWindow", bareWindowTitle};

Start startOnce(const Setup& setup, const Program& program) {
  const std::string exe = program.exe;
  const e2e::RunResult result =
      e2e::run({setup.loader(), setup.exe("bench_probe.exe"), "startup", "1", program.windowClass, program.title,
                windowsPath(setup.bin / exe)},
               120s, setup.work);
  int run = 0, exitCode = -1;
  unsigned long long micros = 0;
  Start start;
  if (result.exitCode != 0 || std::sscanf(result.out.c_str(), "startup %d %llu %d %lld %lld", &run, &micros,
                                          &exitCode, &start.startedCounter, &start.shownCounter) != 5)
    throw std::runtime_error("the probe could not time the start of " + exe + ": " + result.out);
  if (exitCode != 0)
    throw std::runtime_error(exe + " ended with exit code " + std::to_string(exitCode) + " after WM_CLOSE");
  start.ms = static_cast<double>(micros) / 1000.0;
  return start;
}

// Adds one start's steps from the marks the program wrote when it ended, and
// its start to every page built where it marks that.
void addSteps(const fs::path& marks, const Start& start, const std::string& exe, std::vector<StartupStep>& steps,
              std::vector<double>* pagesBuilt) {
  std::ifstream in(marks);
  std::string word;
  double frequency = 0;
  if (!(in >> word >> frequency) || word != "frequency" || frequency <= 0)
    throw std::runtime_error(exe + " left no marks of its start-up in " + marks.string());
  std::vector<std::pair<std::string, long long>> read;
  bool pagesMarked = false;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    long long counter = 0;
    std::string name;
    if (!(fields >> counter && std::getline(fields >> std::ws, name))) continue;
    if (name != pagesBuiltMark) {
      read.emplace_back(name, counter);
    } else if (pagesBuilt) {
      pagesBuilt->push_back(static_cast<double>(counter - start.startedCounter) * 1000.0 / frequency);
      pagesMarked = true;
    }
  }
  // Each start's figure is paired with the floor's of its round: one start
  // without it would pair every later one with the wrong round.
  if (pagesBuilt && !pagesMarked)
    throw std::runtime_error(exe + " did not mark \"" + pagesBuiltMark + "\" in " + marks.string());
  read.emplace_back("shown", start.shownCounter);
  if (!steps.empty() && steps.size() != read.size())
    throw std::runtime_error(exe + " left " + std::to_string(read.size() - 1) + " marks, not " +
                             std::to_string(steps.size() - 1) + " as before");
  long long previous = start.startedCounter;
  for (std::size_t i = 0; i < read.size(); ++i) {
    if (steps.size() <= i) steps.push_back({read[i].first, {}});
    if (steps[i].name != read[i].first)
      throw std::runtime_error(exe + " marked \"" + read[i].first + "\" where it marked \"" + steps[i].name +
                               "\" before");
    steps[i].ms.push_back(static_cast<double>(read[i].second - previous) * 1000.0 / frequency);
    previous = read[i].second;
  }
}

Start startMarked(const Setup& setup, const Program& program, std::vector<StartupStep>* steps,
                  std::vector<double>* pagesBuilt = nullptr) {
  const fs::path marks = setup.work / marksFile;
  fs::remove(marks);
  const Start start = startOnce(setup, program);
  if (steps) addSteps(marks, start, program.exe, *steps, pagesBuilt);
  return start;
}

}  // namespace

Startups measureStartups(const Setup& setup) {
  Startups startups;
  // The first start of each fills the caches and writes the trainer's config.ini;
  // then the timed build starts a few times without one.
  for (const Program& program : {trainer, bareStartup, bareWindow, timedTrainer}) startMarked(setup, program, nullptr);
  for (int i = 0; i < firstStarts; ++i) {
    fs::remove(setup.work / "config.ini");
    startMarked(setup, timedTrainer, &startups.firstStartSteps);
  }
  // Each round begins one program further on, so that no program always
  // follows the same one.
  const std::function<void()> programs[] = {
      [&] { startups.trainerMs.push_back(startMarked(setup, trainer, nullptr).ms); },
      [&] { startups.floorMs.push_back(startMarked(setup, bareStartup, &startups.floorSteps).ms); },
      [&] { startups.bareWindowMs.push_back(startMarked(setup, bareWindow, nullptr).ms); },
      [&] {
        startups.timedMs.push_back(
            startMarked(setup, timedTrainer, &startups.timedSteps, &startups.timedPagesBuiltMs).ms);
      },
  };
  constexpr int count = static_cast<int>(std::size(programs));
  for (int round = 0; round < setup.startups; ++round) {
    for (int i = 0; i < count; ++i) programs[(round + i) % count]();
  }
  return startups;
}

}  // namespace marrowkit::bench
