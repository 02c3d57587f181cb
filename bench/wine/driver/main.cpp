// wine_bench: the trainer under Wine against the stand-in game, measured
// against bare programs in one run. Run by bench/wine/run.sh, which builds
// the Windows programs and provides the display and the Wine prefix:
//
//   wine_bench --arch=i686|x86_64 --bin=<dir of the .exe files> --work=<dir>
//              [--cpu-seconds=N] [--startups=N] [--presses=N]
//              [--only=cpu,startup,hotkeys]
//
// DISPLAY and WINEPREFIX must name the display and the prefix to use; the
// prefix's wineserver must keep running between programs (wineserver -p).
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <thread>

#include "host.h"
#include "standin/game_addresses.h"
#include "phases.h"

namespace {

namespace fs = std::filesystem;
using namespace marrowkit;
using namespace std::chrono_literals;

bool takeNumber(const std::string& arg, const std::string& name, int& out) {
  if (arg.rfind(name, 0) != 0) return false;
  out = std::atoi(arg.c_str() + name.size());
  return true;
}

std::optional<bench::Setup> parseArgs(int argc, char** argv) {
  bench::Setup setup;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--arch=i686" || arg == "--arch=x86_64") {
      setup.architecture = arg.substr(7);
    } else if (arg.rfind("--bin=", 0) == 0) {
      setup.bin = fs::absolute(arg.substr(6));
    } else if (arg.rfind("--work=", 0) == 0) {
      setup.work = fs::absolute(arg.substr(7));
    } else if (arg.rfind("--only=", 0) == 0) {
      std::string list = ",";
      list += arg.substr(7);
      list += ',';
      setup.cpu = list.find(",cpu,") != std::string::npos;
      setup.startup = list.find(",startup,") != std::string::npos;
      setup.hotkeys = list.find(",hotkeys,") != std::string::npos;
      if (!setup.cpu && !setup.startup && !setup.hotkeys) return std::nullopt;
    } else if (!takeNumber(arg, "--cpu-seconds=", setup.cpuSeconds) &&
               !takeNumber(arg, "--startups=", setup.startups) && !takeNumber(arg, "--presses=", setup.presses)) {
      return std::nullopt;
    }
  }
  if (setup.architecture.empty() || setup.bin.empty() || setup.work.empty() || setup.cpuSeconds < 1 ||
      setup.startups < 1 || setup.presses < 1)
    return std::nullopt;
  return setup;
}

void step(const char* what) {
  std::fprintf(stderr, "bench: %s\n", what);
  std::fflush(stderr);
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<bench::Setup> setup = parseArgs(argc, argv);
  const char* prefix = std::getenv("WINEPREFIX");
  if (!setup || !prefix || !std::getenv("DISPLAY")) {
    std::fprintf(stderr,
                 "usage: DISPLAY=... WINEPREFIX=... wine_bench --arch=i686|x86_64 --bin=<dir> --work=<dir>\n"
                 "       [--cpu-seconds=N] [--startups=N] [--presses=N] [--only=cpu,startup,hotkeys]\n");
    return 2;
  }
  setup->prefix = prefix;
  for (const char* exe : {"marrowkit.exe", "marrowkit_timed.exe", "JustCause2.exe", "inspector.exe", "bare_tick.exe",
                          "bare_window.exe", "bare_startup.exe", "bench_probe.exe"}) {
    if (!fs::exists(setup->bin / exe)) {
      std::fprintf(stderr, "bench: %s is missing in %s\n", exe, setup->bin.c_str());
      return 1;
    }
  }
  fs::create_directories(setup->work);
  auto& world = e2e::WineWorld::get();
  world.setArchitecture(setup->architecture == "i686" ? e2e::Architecture::i686 : e2e::Architecture::x86_64);
  world.setBinDir(setup->bin);

  try {
    bench::Environment environment;
    environment.cpus = std::thread::hardware_concurrency();
    environment.loadBefore = bench::loadAverage();
    const e2e::RunResult version = e2e::run({setup->loader(), "--version"}, 60s);
    environment.wineVersion = version.out.substr(0, version.out.find('\n'));

    step("clocks: Windows' system time against the host's");
    const bench::ClockCheck clocks = bench::checkClocks(*setup);

    std::optional<bench::TickCpu> cpu;
    std::optional<bench::Startups> startups;
    std::optional<bench::HotkeyLatency> hotkeys;
    // The trainer's config.ini from an earlier run would bind other keys.
    fs::remove(setup->work / "config.ini");
    if (setup->cpu || setup->startup) {
      step("starting the stand-in game");
      auto game = bench::startGame(*setup, {}, setup->work / "game.log");
      if (setup->cpu) {
        step("CPU per tick: the trainer and the bare tick program, alone and together");
        cpu = bench::measureTickCpu(*setup);
      }
      if (setup->startup) {
        step("start-up to a shown window: the trainer, its timed build, the bare start-up and the bare window");
        startups = bench::measureStartups(*setup);
      }
    }
    if (setup->hotkeys) {
      step("hotkey latency: the stand-in game timing the ammo byte, the trainer in front");
      const fs::path watchLog = setup->work / "watch.log";
      fs::remove(watchLog);
      char ammo[16];
      std::snprintf(ammo, sizeof ammo, "0x%08X", jc2::ammoAddress);
      auto game = bench::startGame(*setup, {"--watch", ammo}, watchLog);
      hotkeys = bench::measureHotkeys(*setup, watchLog);
    }

    environment.loadAfter = bench::loadAverage();
    bench::printReport(*setup, environment, clocks, cpu, startups, hotkeys);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "bench: FAILED: %s\n", error.what());
    return 1;
  }
  return 0;
}
