// The machine-code paths of the stand-in and the loop that runs them.
//
// Each path starts at a hook site of the game and runs the game's original
// bytes there (or the trainer's jump to its routine), then reaches a stretch of
// the stand-in's own code at the address where the trainer's routine resumes,
// which returns to the C++ caller. The entry functions below are ordinary cdecl
// functions: they load the registers a path expects and save every register
// the game's code may not change for its caller, so the trainer's routines can
// clobber eax, ecx, edx, edi, xmm0-xmm2 and the flags as they do in the game.
#include "standin/game_loop.h"

#include <windows.h>

#include <atomic>
#include <vector>

#include "standin/layout.h"

namespace standin {

namespace m = jc2;
using Bytes = std::vector<std::uint8_t>;

// Where the trainer's routines resume in the game's code.
using m::gameLoopResume;
using m::spawnPositionResume;
using m::vehicleAcceptedResume;
using m::vehicleRefusedResume;
static_assert(gameLoopResume == m::gameLoop + 0x06 && vehicleRefusedResume == m::vehicleOverride + 0x06 &&
              vehicleAcceptedResume == m::vehicleOverride + 0x1B && spawnPositionResume == m::spawnOverride + 0x0F);

#if STANDIN_RUNS_INJECTED_CODE
constexpr std::int32_t vehicleKind = 1;

extern "C" {
// eax as the game-loop path left it.
std::uint32_t enterGameLoopPath(GameAddress entry, GameAddress esiObject) asm(
    "standin_enterGameLoopPath");
// 1 when the path resumed where the vehicle check's "yes" leads, 0 for "no".
std::uint32_t enterVehiclePath(GameAddress entry, GameAddress ediVariable,
                               GameAddress edxFunction) asm("standin_enterVehiclePath");
// Runs the path in a frame of its own; position receives ebp-0x24, -0x20, -0x1C.
void enterSpawnPositionPath(GameAddress entry, float* position) asm(
    "standin_enterSpawnPositionPath");
}

asm(R"(
    .text
    .intel_syntax noprefix

    .globl standin_enterGameLoopPath
standin_enterGameLoopPath:
    push ebp
    push ebx
    push esi
    push edi
    mov esi, [esp+24]
    mov eax, [esp+20]
    call eax
    pop edi
    pop esi
    pop ebx
    pop ebp
    ret

    .globl standin_enterVehiclePath
standin_enterVehiclePath:
    push ebp
    push ebx
    push esi
    push edi
    mov edi, [esp+24]
    mov edx, [esp+28]
    mov eax, [esp+20]
    call eax
    pop edi
    pop esi
    pop ebx
    pop ebp
    ret

    .globl standin_enterSpawnPositionPath
standin_enterSpawnPositionPath:
    push ebp
    mov ebp, esp
    sub esp, 0x28
    push ebx
    push esi
    push edi
    # Quiet NaNs: a path that leaves the position alone shows as such.
    mov dword ptr [ebp-0x24], 0x7FC00000
    mov dword ptr [ebp-0x20], 0x7FC00000
    mov dword ptr [ebp-0x1C], 0x7FC00000
    mov eax, [ebp+8]
    call eax
    mov eax, [ebp+12]
    mov ecx, [ebp-0x24]
    mov [eax], ecx
    mov ecx, [ebp-0x20]
    mov [eax+4], ecx
    mov ecx, [ebp-0x1C]
    mov [eax+8], ecx
    pop edi
    pop esi
    pop ebx
    leave
    ret

    .att_syntax prefix
)");
#endif

namespace {

LoopFaults faults;

#if STANDIN_RUNS_INJECTED_CODE

// What the game's spawn functions were asked during one game-loop pass. Only
// the loop thread touches it: the functions run inside that thread's pass.
struct SpawnCalls {
  bool started = false;
  bool finished = false;
  std::int32_t kind = 0;
  std::int32_t number = 0;
};
SpawnCalls calls;

// The game function at 0x803340: the object in ecx, two stack arguments that
// it removes itself.
__attribute__((thiscall)) void gameSpawn(std::uint32_t object, std::int32_t kind,
                                         std::int32_t number) {
  if (object != peek<std::uint32_t>(m::spawnerPointerAddress)) ++faults.wrongSpawnerObject;
  calls.started = true;
  calls.kind = kind;
  calls.number = number;
}

// The game function at 0x729F80: the object in ecx, no arguments.
__attribute__((thiscall)) void gameSpawnFinish(std::uint32_t object) {
  if (object != peek<std::uint32_t>(m::spawnerPointerAddress)) ++faults.wrongSpawnerObject;
  calls.finished = true;
}

Bytes jumpTo(GameAddress from, const void* to) {
  const auto target = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(to));
  const std::uint32_t displacement = target - (from + 5);
  Bytes bytes{0xE9};
  for (int shift = 0; shift < 32; shift += 8) bytes.push_back(std::uint8_t(displacement >> shift));
  return bytes;
}

void appendToLog(const SpawnLogEntry& entry) {
  std::atomic_ref<std::uint32_t> count(*reinterpret_cast<std::uint32_t*>(at(spawnLog)));
  const std::uint32_t index = count.load(std::memory_order_relaxed);
  if (index >= spawnLogCapacity) {
    ++faults.logFull;
    return;
  }
  poke(spawnLogEntries + index * sizeof(SpawnLogEntry), entry);
  count.store(index + 1, std::memory_order_release);
}

// What the game does after its spawn functions accepted a request: choose the
// vehicle (for a vehicle), place the spawn, and here also write it down.
void carryOutSpawn() {
  SpawnLogEntry entry{calls.kind, calls.number, -1, 0.0f, 0.0f, 0.0f};
  if (calls.kind == vehicleKind) {
    poke<std::int32_t>(vehicleIdVariable, defaultVehicleId);
    if (enterVehiclePath(m::vehicleOverride, vehicleIdVariable, vehicleCheckFunction) == 0) {
      ++faults.vehicleAnswerLost;
    }
    entry.vehicleId = peek<std::int32_t>(vehicleIdVariable);
  }
  float position[3];
  enterSpawnPositionPath(m::spawnOverride, position);
  entry.x = position[0];
  entry.y = position[1];
  entry.z = position[2];
  appendToLog(entry);
}

// One pass through the game's code at the hook sites, as the game's main
// loop makes it.
void passHookSites() {
  calls = {};
  const std::uint32_t loaded = enterGameLoopPath(m::gameLoop, loopObject);
  if (loaded != peek<std::uint32_t>(loopObject + loopObjectValueOffset)) ++faults.loopValueLost;
  if (calls.started) {
    if (!calls.finished) ++faults.spawnWithoutFinish;
    carryOutSpawn();
  }
}
#else
// The trainer's routines are 32-bit code: an x86-64 process cannot run them,
// so the game's code at the hook sites is laid out but never entered.
void passHookSites() {}
#endif

}  // namespace

LoopFaults& loopFaults() { return faults; }

void installGameCode() {
  for (const HookSite& hook : hookSites()) pokeBytes(hook.site, hook.original);

  // Where the trainer's routines resume: the stand-in's callers return from here.
  pokeBytes(gameLoopResume, {0xC3});                               // ret
  pokeBytes(vehicleRefusedResume, {0x31, 0xC0, 0xC3});             // xor eax, eax; ret
  pokeBytes(vehicleAcceptedResume, {0xB8, 0x01, 0, 0, 0, 0xC3});  // mov eax, 1; ret
  pokeBytes(spawnPositionResume, {0xC3});                          // ret

#if STANDIN_RUNS_INJECTED_CODE
  // The check the vehicle path calls through edx: it always accepts.
  pokeBytes(vehicleCheckFunction, {0xB0, 0x01, 0xC3});  // mov al, 1; ret

  pokeBytes(m::gameSpawnFunction,
            jumpTo(m::gameSpawnFunction, reinterpret_cast<const void*>(&gameSpawn)));
  pokeBytes(m::gameSpawnFinishFunction,
            jumpTo(m::gameSpawnFinishFunction, reinterpret_cast<const void*>(&gameSpawnFinish)));
#endif

  FlushInstructionCache(GetCurrentProcess(), at(areaBegin), areaEnd - areaBegin);
}

void passGameLoop() {
  passHookSites();
  // Counted after the whole pass, so a watcher that sees the count move has
  // seen every hook of the pass run.
  std::atomic_ref<std::uint32_t> passes(*reinterpret_cast<std::uint32_t*>(at(loopPassCounter)));
  passes.fetch_add(1, std::memory_order_release);
}

}  // namespace standin
