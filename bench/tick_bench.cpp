// The timer tick of the core (Trainer::TimerEventProcessor) against fakes of
// the platform: a process list of 2 or 200 entries with the game last, so
// that the lookup compares every name, and the default key bindings with no
// key down. Every tick looks the game up and looks at the window in front;
// with the trainer in front it also polls the bound keys. Each run reports the allocations per tick (calls of operator new),
// which are 0 in steady state.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "app/trainer.h"
#include "hotkeys/config_reader.h"
#include "hotkeys/keys.h"
#include "hotkeys/polling.h"
#include "support/fake_config_files.h"
#include "support/fake_input.h"
#include "support/fake_lifetime.h"
#include "support/fake_game.h"
#include "support/fake_window.h"
#include "support/hotkey_state.h"

namespace {

// Calls of operator new in this process; the benchmark loop runs on one thread.
std::size_t allocations = 0;

}  // namespace

void* operator new(std::size_t size) {
  ++allocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  ++allocations;
  return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
  return ::operator new(size, tag);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace marrowkit {
namespace {

using testing::FakeGame;
using testing::FakeProcesses;
using testing::FakeWindow;

constexpr ProcessId gamePid = 4242;

// Names as a Windows desktop shows them, longer than a short-string buffer.
const wchar_t* const otherProcessNames[] = {
    L"System",           L"svchost.exe",     L"explorer.exe",     L"RuntimeBroker.exe",
    L"SearchHost.exe",   L"dwm.exe",         L"csrss.exe",        L"steamwebhelper.exe",
    L"MsMpEng.exe",      L"ctfmon.exe",      L"audiodg.exe",      L"ShellExperienceHost.exe",
};

void tick(benchmark::State& state, ProcessId frontProcess, const wchar_t* frontTitle) {
  const auto processCount = static_cast<std::size_t>(state.range(0));
  FakeGame game;
  game.logProcessCalls = false;
  FakeProcesses processes{game};
  processes.processList.clear();
  for (std::size_t i = 0; i + 1 < processCount; ++i) {
    processes.processList.push_back(
        {static_cast<ProcessId>(100 + 4 * i), otherProcessNames[i % std::size(otherProcessNames)]});
  }
  processes.processList.push_back({gamePid, L"JustCause2.exe"});

  FakeWindow window;
  testing::FakeKeyboard keyboard;
  testing::FakeDesktop desktop;
  desktop.putInFront(frontProcess, frontTitle);
  testing::FakeSound sound;
  testing::FakeLifetime lifetime;
  testing::FakeConfigFiles configFiles;  // no config.ini: the defaults are written and read
  Trainer trainer{processes, window, keyboard, desktop, sound, lifetime, configFiles};
  trainer.session().gamePid = gamePid;
  testing::resetHotkeyState();
  loadConfig(trainer.session(), configFiles, "config.ini");

  trainer.TimerEventProcessor();  // one tick to settle anything done once
  const std::size_t before = allocations;
  for (auto _ : state) {
    trainer.TimerEventProcessor();
  }
  const std::size_t during = allocations - before;
  // A trainer that ended has stopped ticking: what was measured is no tick.
  if (!lifetime.codes.empty()) state.SkipWithError("the trainer ended");
  state.counters["allocs_per_tick"] = benchmark::Counter(
      static_cast<double>(during) / static_cast<double>(state.iterations()));
  state.counters["processes"] = static_cast<double>(processCount);
}

void TrainerInFront(benchmark::State& state) { tick(state, testing::fakeTrainerPid, trainerTitle); }
void OtherWindowInFront(benchmark::State& state) { tick(state, testing::fakeOtherPid, L"Notepad"); }

BENCHMARK(TrainerInFront)->Arg(2)->Arg(200);
BENCHMARK(OtherWindowInFront)->Arg(2)->Arg(200);

}  // namespace
}  // namespace marrowkit

int main(int argc, char** argv) {
  // The count must see the library's allocations, or every figure is 0.
  const std::size_t before = allocations;
  const std::wstring probe(64, L'x');
  if (allocations == before) {
    std::fprintf(stderr, "tick_bench: operator new is not counted\n");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
