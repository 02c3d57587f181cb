// The stand-in game's memory: where it keeps the records the trainer reaches
// through the game's pointer cells, the game's own bytes at every site the
// trainer changes, and the state the process starts in.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "standin/game_addresses.h"

namespace standin {

using GameAddress = jc2::Address;

// The first section of the executable covers the game's fixed addresses.
inline constexpr GameAddress areaBegin = 0x00401000;
inline constexpr GameAddress areaEnd = 0x01210000;

// Where the stand-in puts the records that the game's cells point to. Tests
// may rely on these, though they normally follow the cells.
inline constexpr GameAddress firstLinkObject = 0x01000000;
inline constexpr GameAddress playerBlock = 0x01010000;
inline constexpr GameAddress playerEntity = 0x01020000;
inline constexpr GameAddress timeRecord = 0x01030000;
inline constexpr GameAddress heatRecord = 0x01040000;
inline constexpr GameAddress spawnerObject = 0x01050000;
inline constexpr GameAddress spawnLog = 0x01060000;      // uint32 count, then entries
inline constexpr GameAddress loopPassCounter = 0x01070000;  // uint32

// Internals of the stand-in's game loop; nothing outside looks at them.
inline constexpr GameAddress loopObject = 0x01080000;          // esi on the game-loop path
inline constexpr GameAddress vehicleIdVariable = 0x01081000;   // edi on the vehicle path
inline constexpr GameAddress vehicleCheckFunction = 0x01082000;  // edx on the vehicle path

inline constexpr GameAddress spawnerFlagOffset = jc2::spawner::flag;
inline constexpr GameAddress loopObjectValueOffset = 0x25C;
inline constexpr std::uint32_t loopObjectValue = 0x4A433200;
inline constexpr std::int32_t defaultVehicleId = 7;

struct SpawnLogEntry {
  std::int32_t kind;       // 1 vehicle, 0 object
  std::int32_t number;     // the object-number argument of the spawn call
  std::int32_t vehicleId;  // after the vehicle path; -1 when it was not run
  float x, y, z;           // the position the spawn-position path left
};
static_assert(sizeof(SpawnLogEntry) == 24, "the log's entries are read by other processes");
inline constexpr std::uint32_t spawnLogCapacity = 64;
inline constexpr GameAddress spawnLogEntries = spawnLog + 4;
static_assert(spawnLogEntries + spawnLogCapacity * sizeof(SpawnLogEntry) <= loopPassCounter);

enum class World { loaded, noWorld, noPlayerBlock };

struct Options {
  World world = World::loaded;
  bool patched = false;  // every trainer patch starts in its applied form
  std::optional<GameAddress> watched;  // a byte whose changes are timed
  // The player pointer cell starts at 0 and gets its value this many
  // milliseconds after the start, as when the game loads its map.
  std::optional<std::uint32_t> worldAfterMilliseconds;
};

// Empty when an argument is not one of the stand-in's options, when --watch
// is not followed by a hexadecimal address of one byte in the area, when
// --world-after is not followed by a decimal number of milliseconds, or when
// it comes with --no-world.
std::optional<Options> parseOptions(const std::vector<std::string_view>& args);

// Raw access to the stand-in's own copy of the game's memory.
inline bool inArea(GameAddress address, std::size_t size) {
  return address >= areaBegin && address <= areaEnd && size <= areaEnd - address;
}
inline std::uint8_t* at(GameAddress address) {
  return reinterpret_cast<std::uint8_t*>(static_cast<std::uintptr_t>(address));
}
template <class T>
T peek(GameAddress address) {
  T value;
  std::memcpy(&value, at(address), sizeof value);
  return value;
}
template <class T>
void poke(GameAddress address, const T& value) {
  std::memcpy(at(address), &value, sizeof value);
}
inline void pokeBytes(GameAddress address, const std::vector<std::uint8_t>& bytes) {
  std::memcpy(at(address), bytes.data(), bytes.size());
}

// Where a site lies: at a fixed address, or at an offset in a record that is
// reached through the game's pointer cells (and may not be reachable).
enum class Reach { fixed, playerEntity, timeRecord };

struct PatchSite {
  Reach reach;
  GameAddress address;  // absolute for fixed sites, else the offset in the record
  std::vector<std::uint8_t> removed;  // the game's own bytes
  std::vector<std::uint8_t> applied;
};

struct PatchGroup {
  const char* name;
  std::vector<PatchSite> sites;
};

// The crash fixes first, then the trainer's patches 1 to 9 in order.
const std::vector<PatchGroup>& patchGroups();

enum class GroupForm { applied, removed, mixed, unreachable };
// Reads the sites that can be reached; unreachable ones do not count.
GroupForm currentForm(const PatchGroup& group);

struct HookSite {
  const char* name;
  GameAddress site;
  GameAddress cave;
  std::size_t jumpLength;              // bytes the trainer's jump fills
  std::vector<std::uint8_t> original;  // what the site holds before the trainer
};

const std::vector<HookSite>& hookSites();

enum class HookForm { original, installed, changed };
HookForm currentForm(const HookSite& hook);
bool caveFilled(const HookSite& hook);

// The address a pointer cell holds, when it lies in the area; the record
// chains are followed only through such addresses, so a cell pointed at
// unmapped memory cannot crash the stand-in.
std::optional<GameAddress> pointerAt(GameAddress cell);
std::optional<GameAddress> recordAddress(Reach reach);

// Fills the area with the game's records and original bytes.
void initialiseGameMemory(const Options& options);

// Gives the player pointer cell the value a loaded map gives it.
void loadWorld();

}  // namespace standin

// The first byte of the section that covers the area; it must sit at areaBegin.
extern "C" unsigned char standinGameArea[] asm("standin_gameArea");
