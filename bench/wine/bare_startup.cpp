// The trainer's start-up with nothing but the calls it must make, to measure
// the trainer's own start against: the debug privilege, the process snapshot
// that finds "JustCause2.exe", the open of the game, the two reads of the
// player block's chain, the ten crash-fix writes (through a handle of their
// own, as the trainer's patch makes them), the eighteen reads of the
// read-back, the three routines with their hooks and the empty vehicle slot,
// the read of config.ini, and then a bare window titled "Bare start-up", shown,
// with its message loop. No text is formatted and nothing is shown of what was
// read.
//
// The addresses and the bytes written are the trainer's own, so that a game
// that runs its hooks (the i686 stand-in) goes on running them.
//
// Windows API only. Exit codes as the trainer's: 0 closed, 4 the game could
// not be opened, 5 no game, 6 no player block. Each step leaves a mark
// (mark_recorder.cpp) named as the trainer's step that makes the same calls.
#include <cstdint>

#include "app/startup_marks.h"
#include "bare_program.h"
#include "game/addresses.h"
#include "game/injected_routines.h"

namespace {

namespace mk = marrowkit;

constexpr DWORD allAccess = 0x1FFFFF;

void enableDebugPrivilege() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)) return;
  TOKEN_PRIVILEGES request{};
  request.PrivilegeCount = 1;
  if (LookupPrivilegeValueW(nullptr, L"SeDebugPrivilege", &request.Privileges[0].Luid)) {
    request.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    AdjustTokenPrivileges(token, FALSE, &request, sizeof request, nullptr, nullptr);
  }
  CloseHandle(token);
}

LPVOID at(mk::GameAddress address) { return reinterpret_cast<LPVOID>(static_cast<std::uintptr_t>(address)); }

bool read(HANDLE game, mk::GameAddress address, void* out, SIZE_T size) {
  return ReadProcessMemory(game, at(address), out, size, nullptr) != 0;
}

bool write(HANDLE game, mk::GameAddress address, const void* data, SIZE_T size) {
  return WriteProcessMemory(game, at(address), data, size, nullptr) != 0;
}

template <class T>
bool writeValue(HANDLE game, mk::GameAddress address, const T& value) {
  return write(game, address, &value, sizeof value);
}

// Read by the compiler-proof sink below, so that no read is optimised away.
volatile std::uint32_t readSink = 0;

std::uint32_t readU32(HANDLE game, mk::GameAddress address) {
  std::uint32_t value = 0;
  read(game, address, &value, sizeof value);
  readSink = readSink + value;
  return value;
}

void probeBytes(HANDLE game, mk::GameAddress address, SIZE_T width) {
  std::uint8_t bytes[4] = {};
  read(game, address, bytes, width);
  readSink = readSink + bytes[0];
}

// The ten one-byte writes, with the trainer's patch's own open and close.
void applyCrashFixes(DWORD pid) {
  constexpr mk::GameAddress sites[] = {mk::mofo1, mk::mofo2, mk::mofo3, mk::mofo4, mk::mofo5,
                                       mk::mofo6, mk::mofo7, mk::mofo8, mk::mofo9, mk::mofo10};
  HANDLE game = OpenProcess(allAccess, FALSE, pid);
  if (!game) return;
  const std::uint8_t shortJump = 0xEB;
  for (const mk::GameAddress site : sites) write(game, site, &shortJump, 1);
  CloseHandle(game);
}

// The reads of the read-back, in its order and widths: six gates of the
// trainer list, the five values, the heat record, the time record with its
// two gates and the hour, and the last gate of the trainer list.
void readBack(HANDLE game, mk::GameAddress playerBlock) {
  for (const mk::GameAddress gate : {mk::healthAddress, mk::ammoAddress, mk::strongropeAddress,
                                     mk::overrideAddress, mk::aimAddress, mk::heatAddress}) {
    probeBytes(game, gate, 1);
  }
  for (const mk::GameAddress value : {mk::player_block::weaponParts, mk::player_block::armorParts,
                                      mk::player_block::vehicleParts, mk::player_block::money,
                                      mk::player_block::chaos}) {
    readU32(game, playerBlock + value);
  }
  const std::uint32_t heat = readU32(game, mk::heatPointerAddress);
  readU32(game, heat + mk::heat_record::level);
  const std::uint32_t time = readU32(game, mk::timeAddress);
  probeBytes(game, time + mk::time_record::running, 1);
  probeBytes(game, time + mk::time_record::speed, 4);
  readU32(game, time + mk::time_record::hour);
  probeBytes(game, mk::juggernautAddress, 1);
}

// Each routine whole in its cave before the jump to it, as the trainer places them.
void placeRoutines(HANDLE game) {
  write(game, mk::codeCave, mk::injectthis, sizeof mk::injectthis);
  writeValue(game, mk::gameLoop, mk::paddedNearJump(mk::gameLoop, mk::codeCave));
  write(game, mk::codeCave2, mk::injectthis_end, sizeof mk::injectthis_end);
  const std::uint8_t emptySlot = 0xFF;
  write(game, mk::vehicleIdAddress, &emptySlot, 1);
  writeValue(game, mk::vehicleOverride, mk::paddedNearJump(mk::vehicleOverride, mk::codeCave2));
  write(game, mk::codeCave3, mk::injectthis_end2, sizeof mk::injectthis_end2);
  writeValue(game, mk::spawnOverride, mk::nearJump(mk::spawnOverride, mk::codeCave3));
}

// The whole file, in pieces of the trainer's reading buffer.
void readConfig() {
  HANDLE file = CreateFileW(L"config.ini", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  static char buffer[64 * 1024];
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) readSink = readSink + buffer[0];
  CloseHandle(file);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
  MARROWKIT_STARTUP_MARK("start");
  enableDebugPrivilege();
  MARROWKIT_STARTUP_MARK("debug privilege");
  const DWORD pid = bare::findGame();
  MARROWKIT_STARTUP_MARK("process snapshot");
  if (pid == 0) return 5;
  HANDLE game = OpenProcess(allAccess, FALSE, pid);
  MARROWKIT_STARTUP_MARK("open");
  if (!game) return 4;
  const std::uint32_t firstLink = readU32(game, mk::playerStaticPointer);
  const std::uint32_t playerBlock = firstLink ? readU32(game, firstLink + mk::chain::playerBlockLink) : 0;
  MARROWKIT_STARTUP_MARK("player block");
  if (playerBlock == 0) return 6;
  applyCrashFixes(pid);
  MARROWKIT_STARTUP_MARK("crash fixes");
  readBack(game, playerBlock);
  MARROWKIT_STARTUP_MARK("read-back");
  placeRoutines(game);
  CloseHandle(game);
  MARROWKIT_STARTUP_MARK("routines");
  readConfig();
  MARROWKIT_STARTUP_MARK("config.ini");

  constexpr wchar_t className[] = L"BareStartup";
  if (!bare::registerWindowClass(instance, className, bare::quitOnDestroy)) return 1;
  MARROWKIT_STARTUP_MARK("window classes");
  HWND window = bare::createWindow(instance, className, L"Bare start-up");
  if (!window) return 1;
  MARROWKIT_STARTUP_MARK("window");
  bare::show(window, showCommand);
  return bare::runMessageLoop();
}
