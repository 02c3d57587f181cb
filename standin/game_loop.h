// The stand-in's game code at the hook sites and the thread that runs it, so
// that the trainer's injected routines are entered as the game would enter them.
#pragma once

#include <atomic>
#include <cstdint>

namespace standin {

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

// Starts the thread that passes the game-loop path about every 10 ms.
bool startGameLoop();

}  // namespace standin
