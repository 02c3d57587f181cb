// The CPU that the trainer's 20 ms tick costs, against the bare tick program
// that does only the work every tick must do. The CPU of a program comes from
// /proc; its ticks are counted by a Wine relay trace of the one call that
// every tick of both makes once, CreateToolhelp32Snapshot. Both programs
// carry the same trace, so it costs both the same.
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "host.h"
#include "phases.h"

namespace marrowkit::bench {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr auto settleTime = 3s;
constexpr auto idleWindow = 10s;
constexpr const char* tickCall = "Call KERNEL32.CreateToolhelp32Snapshot(";

std::int64_t countTicks(const fs::path& log) {
  std::ifstream in(log, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::int64_t count = 0;
  for (std::size_t at = text.find(tickCall); at != std::string::npos; at = text.find(tickCall, at + 1)) ++count;
  return count;
}

// A program started with the relay trace of its tick call.
struct Counted {
  std::string title;
  fs::path log;
  std::unique_ptr<Child> process;
};

Counted startCounted(const Setup& setup, const std::string& exe, const std::string& title) {
  Counted program{title, setup.work / (exe + ".relay.log"), nullptr};
  fs::remove(program.log);
  program.process = std::make_unique<Child>(Args{"env", "WINEDEBUG=+relay", setup.loader(), setup.exe(exe)},
                                            setup.work, program.log);
  if (!waitForWindow(title)) throw std::runtime_error("the window \"" + title + "\" did not appear");
  return program;
}

struct Reading {
  std::int64_t wall = 0;
  std::int64_t server = 0;
  std::vector<std::int64_t> cpu, ticks;
};

std::int64_t cpuOf(pid_t pid, const char* what) {
  const std::optional<std::int64_t> cpu = cpuNanos(pid);
  if (!cpu) throw std::runtime_error(std::string(what) + " is gone");
  return *cpu;
}

Reading take(const std::vector<const Counted*>& programs, pid_t server) {
  Reading reading;
  for (const Counted* program : programs) {
    reading.cpu.push_back(cpuOf(program->process->pid(), program->title.c_str()));
    reading.ticks.push_back(countTicks(program->log));
  }
  reading.server = cpuOf(server, "the wineserver");
  reading.wall = realtimeNanos();
  return reading;
}

// Lets the programs settle, then measures them over one window of time.
std::vector<TickWindow> measure(const std::vector<const Counted*>& programs, pid_t server,
                                std::chrono::seconds length) {
  sleepFor(settleTime);
  const Reading start = take(programs, server);
  sleepFor(length);
  const Reading end = take(programs, server);
  std::vector<TickWindow> windows;
  for (std::size_t i = 0; i < programs.size(); ++i) {
    TickWindow window;
    window.seconds = static_cast<double>(end.wall - start.wall) / 1e9;
    window.cpuNs = end.cpu[i] - start.cpu[i];
    window.ticks = end.ticks[i] - start.ticks[i];
    window.serverNs = end.server - start.server;
    windows.push_back(window);
  }
  return windows;
}

bool gameInFront() {
  const e2e::Answer answer = e2e::inspect({"foreground"});
  const e2e::Record* record = answer.first("foreground");
  return record && (*record)["title"] == e2e::gameTitle;
}

}  // namespace

double TickCpu::serverPerTickUs(const TickWindow& alone) const {
  if (alone.ticks == 0) return 0;
  const double extra = static_cast<double>(alone.serverNs) - idleServerNsPerSecond * alone.seconds;
  return extra / static_cast<double>(alone.ticks) / 1000.0;
}

TickCpu measureTickCpu(const Setup& setup) {
  const std::optional<pid_t> server = wineserverOf(setup.prefix);
  if (!server) throw std::runtime_error("no wineserver runs for " + setup.prefix.string());
  const e2e::RunResult relay =
      e2e::WineWorld::get().wine({"reg", "add", "HKCU\\Software\\Wine\\Debug", "/v", "RelayInclude", "/t",
                                  "REG_SZ", "/d", "kernel32.CreateToolhelp32Snapshot", "/f"},
                                 60s);
  if (relay.exitCode != 0) throw std::runtime_error("wine reg add RelayInclude failed: " + relay.out);

  TickCpu result;
  const std::chrono::seconds length(setup.cpuSeconds);

  // The server's own pace with only the stand-in game as its client.
  {
    const std::optional<std::int64_t> before = cpuNanos(*server);
    const std::int64_t startWall = realtimeNanos();
    sleepFor(idleWindow);
    const std::optional<std::int64_t> after = cpuNanos(*server);
    if (!before || !after) throw std::runtime_error("the wineserver is gone");
    result.idleServerNsPerSecond =
        static_cast<double>(*after - *before) / (static_cast<double>(realtimeNanos() - startWall) / 1e9);
  }

  // The game in front, as while playing: both programs then poll their keys.
  Counted bare = startCounted(setup, "bare_tick.exe", bareTickTitle);
  e2e::bringToFront(e2e::gameTitle);
  result.bareAlone = measure({&bare}, *server, length).at(0);
  result.gameStayedInFront = gameInFront();

  Counted trainer = startCounted(setup, "marrowkit.exe", e2e::trainerTitle);
  e2e::bringToFront(e2e::gameTitle);
  const std::vector<TickWindow> together = measure({&trainer, &bare}, *server, length);
  result.trainerTogether = together.at(0);
  result.bareTogether = together.at(1);
  result.gameStayedInFront = result.gameStayedInFront && gameInFront();

  closeWindowAndWait(bareTickTitle, *bare.process);
  result.trainerAlone = measure({&trainer}, *server, length).at(0);
  result.gameStayedInFront = result.gameStayedInFront && gameInFront();
  closeWindowAndWait(e2e::trainerTitle, *trainer.process);
  return result;
}

}  // namespace marrowkit::bench
