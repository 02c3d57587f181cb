// The machine code that the trainer places in the game: three routines, kept
// byte for byte as the game build expects them, and the near jumps that send
// the game from a hook site into a routine's cave.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/process.h"

namespace marrowkit {

// Entered from gameLoop: carries out a pending spawn request, then resumes the
// game at gameLoop + 6.
inline constexpr std::uint8_t injectthis[] = {
    0x8B, 0x86, 0x5C, 0x02, 0x00, 0x00,        // mov eax, [esi+0x25C]
    0x50,                                      // push eax
    0x51,                                      // push ecx
    0xB9, 0x00, 0x6F, 0x19, 0x01,              // mov ecx, spawnRequestAddress
    0x80, 0x39, 0x00,                          // cmp byte [ecx], 0
    0x74, 0x31,                                // je restore
    0xC6, 0x01, 0x00,                          // mov byte [ecx], 0
    0xB9, 0x04, 0x6F, 0x19, 0x01,              // mov ecx, spawnObjectAddress
    0xFF, 0x31,                                // push dword [ecx]
    0xB9, 0x08, 0x6F, 0x19, 0x01,              // mov ecx, spawnKindAddress
    0xFF, 0x31,                                // push dword [ecx]
    0x3E, 0x8B, 0x0D, 0xA4, 0xEB, 0x18, 0x01,  // mov ecx, ds:[0x118EBA4]
    0xC6, 0x41, 0x16, 0x01,                    // mov byte [ecx+0x16], 1
    0xB8, 0x40, 0x33, 0x80, 0x00,              // mov eax, 0x803340
    0xFF, 0xD0,                                // call eax
    0x3E, 0x8B, 0x0D, 0xA4, 0xEB, 0x18, 0x01,  // mov ecx, ds:[0x118EBA4]
    0xB8, 0x80, 0x9F, 0x72, 0x00,              // mov eax, 0x729F80
    0xFF, 0xD0,                                // call eax
    0x59,                                      // restore: pop ecx
    0x58,                                      // pop eax
    0x68, 0x13, 0xDB, 0x67, 0x00,              // push 0x67DB13
    0xC3,                                      // ret
};

// Entered from vehicleOverride: puts a requested vehicle id through edi, marks
// the slot empty, then runs the game's call and branches on its result.
inline constexpr std::uint8_t injectthis_end[] = {
    0x51,                          // push ecx
    0xB9, 0x00, 0xE0, 0x1F, 0x01,  // mov ecx, vehicleIdAddress
    0x80, 0x39, 0xFF,              // cmp byte [ecx], 0xFF
    0x74, 0x0D,                    // je done
    0x8B, 0x09,                    // mov ecx, [ecx]
    0x3E, 0x89, 0x0F,              // mov ds:[edi], ecx
    0xB9, 0x00, 0xE0, 0x1F, 0x01,  // mov ecx, vehicleIdAddress
    0xC6, 0x01, 0xFF,              // mov byte [ecx], 0xFF
    0x59,                          // done: pop ecx
    0xFF, 0xD2,                    // call edx
    0x84, 0xC0,                    // test al, al
    0x75, 0x06,                    // jne nonzero
    0x68, 0xC7, 0xB0, 0x7D, 0x00,  // push 0x7DB0C7
    0xC3,                          // ret
    0x68, 0xDC, 0xB0, 0x7D, 0x00,  // nonzero: push 0x7DB0DC
    0xC3,                          // ret
};

// Entered from spawnOverride on every pass: replaces the spawn position with
// the player entity's, the middle coordinate raised by the game's constant.
inline constexpr std::uint8_t injectthis_end2[] = {
    0xBF, 0x9C, 0xEB, 0x18, 0x01,                    // mov edi, playerStaticPointer
    0x8B, 0x3F,                                      // mov edi, [edi]
    0x8B, 0xBF, 0x70, 0x35, 0x00, 0x00,              // mov edi, [edi+0x3570]
    0x8B, 0xBF, 0xA4, 0x01, 0x00, 0x00,              // mov edi, [edi+0x1A4]
    0xF3, 0x0F, 0x7E, 0x4F, 0x44,                    // movq xmm1, [edi+0x44]
    0xF3, 0x0F, 0x7E, 0x47, 0x48,                    // movq xmm0, [edi+0x48]
    0x3E, 0xF3, 0x0F, 0x58, 0x05, 0xB8, 0x25, 0xE2, 0x00,  // addss xmm0, ds:[0xE225B8]
    0xF3, 0x0F, 0x7E, 0x57, 0x4C,                    // movq xmm2, [edi+0x4C]
    0x36, 0xF3, 0x0F, 0x11, 0x4D, 0xDC,              // movss ss:[ebp-0x24], xmm1
    0x36, 0xF3, 0x0F, 0x11, 0x45, 0xE0,              // movss ss:[ebp-0x20], xmm0
    0x36, 0xF3, 0x0F, 0x11, 0x55, 0xE4,              // movss ss:[ebp-0x1C], xmm2
    0x68, 0x94, 0xCA, 0x58, 0x00,                    // push 0x58CA94
    0xC3,                                            // ret
};

// Sizes come from the byte lists themselves, so a byte left out shows here.
inline constexpr std::size_t stubLen = sizeof(injectthis);
inline constexpr std::size_t stubLen2 = sizeof(injectthis_end);
inline constexpr std::size_t stubLen3 = sizeof(injectthis_end2);
static_assert(stubLen == 75 && stubLen2 == 43 && stubLen3 == 67,
              "the routines' lengths are part of what the game build expects");

#pragma pack(push, 1)
// A near jump as it lies in the game's code: opcode, then the displacement
// from the end of the instruction.
struct NearJump {
  std::uint8_t opcode;
  std::uint32_t rel32;
};
// A near jump that fills a six-byte stretch: the byte left over after the
// jump becomes a NOP so that no half instruction of the game remains there.
struct PaddedNearJump {
  NearJump jump;
  std::uint8_t nop;
};
#pragma pack(pop)
static_assert(sizeof(NearJump) == 5 && sizeof(PaddedNearJump) == 6);

inline constexpr std::uint8_t nearJumpOpcode = 0xE9;
inline constexpr std::uint8_t nopOpcode = 0x90;

// Displacement arithmetic wraps modulo 2^32 like the processor's own.
constexpr NearJump nearJump(GameAddress site, GameAddress target) {
  return NearJump{nearJumpOpcode, target - (site + static_cast<GameAddress>(sizeof(NearJump)))};
}
constexpr PaddedNearJump paddedNearJump(GameAddress site, GameAddress target) {
  return PaddedNearJump{nearJump(site, target), nopOpcode};
}

enum class HookKind {
  padded,  // six bytes of the game's code: jump and NOP
  bare,    // five bytes: the jump alone
};

// Where a routine goes and which site of the game jumps to it.
struct RoutinePlacement {
  std::span<const std::uint8_t> routine;
  GameAddress cave;
  GameAddress site;
  HookKind hook;
  // A slot whose low byte must read 0xFF (empty) before the jump exists,
  // because the routine uses it as soon as the game can reach it; 0: none.
  GameAddress emptySlot = 0;
};

// The three routines in the order they are installed.
std::span<const RoutinePlacement> routinePlacements();

// Writes the hook of one placement with a single write call, so the game's
// code never holds half a jump.
bool writeHook(GameMemory& hProc, const RoutinePlacement& placement);

}  // namespace marrowkit
