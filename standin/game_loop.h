// The stand-in's game code at the hook sites and the pass of its main loop
// through them, so that the trainer's injected routines are entered as the
// game would enter them.
#pragma once

#include <atomic>
#include <cstdint>

// The trainer's routines are 32-bit code: only a 32-bit stand-in can enter
// them. An x86-64 stand-in lays out the same code but never runs it.
#if defined(__i386__)
#define STANDIN_RUNS_INJECTED_CODE 1
#else
#define STANDIN_RUNS_INJECTED_CODE 0
#endif

namespace standin {

inline constexpr bool runsInjectedCode = STANDIN_RUNS_INJECTED_CODE;

// Signs that the code the trainer put in the game misbehaved. Each counts
// passes, so a window watcher sees whether it keeps happening.
struct LoopFaults {
  std::atomic<std::uint32_t> loopValueLost{0};       // eax after the game-loop path
  std::atomic<std::uint32_t> wrongSpawnerObject{0};  // ecx of the spawn calls
  std::atomic<std::uint32_t> vehicleAnswerLost{0};   // resumed at the refusal
  std::atomic<std::uint32_t> spawnWithoutFinish{0};  // 0x803340 called, 0x729F80 not
  std::atomic<std::uint32_t> logFull{0};             // spawns not logged
};

LoopFaults& loopFaults();

// Writes the game's code at the hook sites and the functions they call.
void installGameCode();

// One pass of the game's main loop through the hook sites. The main thread,
// the one that owns the window, makes it between its window messages about
// every 10 ms, as a game's main loop does.
void passGameLoop();

}  // namespace standin
