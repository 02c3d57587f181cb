// Every write of every trainer patch, as data: where it goes, the bytes that
// apply it and the bytes that restore the game, which write is the gate, and
// the status texts. `patch` walks this table; the read-back probes its gates.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string_view>

#include "game/addresses.h"
#include "patches/cheats.h"

namespace marrowkit {

// A short run of bytes, written with one call.
struct PatchBytes {
  static constexpr std::size_t capacity = 6;
  std::array<std::uint8_t, capacity> data{};
  std::size_t size = 0;

  constexpr PatchBytes() = default;
  constexpr PatchBytes(std::initializer_list<std::uint8_t> bytes) {
    for (std::uint8_t b : bytes) data[size++] = b;
  }
  constexpr std::span<const std::uint8_t> view() const { return {data.data(), size}; }
};

// Where a write's address comes from.
enum class PatchBase : std::uint8_t {
  fixed,         // `address` is a fixed game address
  playerEntity,  // offset into the player entity (pointer at player block + 0x1A4);
                 // when the pointer cannot be read these writes are skipped
  timeRecord,    // offset into the time record (pointer at timeAddress);
                 // when the pointer cannot be read the patch fails as at its gate
};

struct PatchWrite {
  PatchBase base = PatchBase::fixed;
  GameAddress address = 0;
  PatchBytes applied;
  PatchBytes removed;  // empty: the applied bytes are written in both directions
  bool gate = false;   // when this write fails nothing later is written

  constexpr const PatchBytes& bytes(bool apply) const {
    return apply || removed.size == 0 ? applied : removed;
  }
};

struct PatchDefinition {
  static constexpr std::size_t maxWrites = 10;

  std::string_view prefix;
  std::string_view appliedSuffix;
  std::string_view removedSuffix;
  bool resetsHeat = false;  // applying also sets the heat level to 0.0
  std::optional<Cheat> cheat;  // none: the crash fixes, which no list shows
  std::array<PatchWrite, maxWrites> writeSlots{};

  constexpr std::span<const PatchWrite> writes() const {
    std::size_t n = 0;
    while (n < maxWrites && writeSlots[n].applied.size != 0) ++n;
    return {writeSlots.data(), n};
  }
  // An operation of several writes tests its first and stops there on
  // failure, so the gate is always the first write (checked below).
  constexpr const PatchWrite& gateWrite() const { return writeSlots[0]; }
};

namespace catalogue_rows {
constexpr PatchWrite gate(GameAddress a, PatchBytes on, PatchBytes off) {
  return {PatchBase::fixed, a, on, off, true};
}
constexpr PatchWrite then(GameAddress a, PatchBytes on, PatchBytes off) {
  return {PatchBase::fixed, a, on, off, false};
}
constexpr PatchWrite entity(GameAddress offset, PatchBytes on, PatchBytes off) {
  return {PatchBase::playerEntity, offset, on, off, false};
}
constexpr PatchWrite timeGate(GameAddress offset, PatchBytes on, PatchBytes off) {
  return {PatchBase::timeRecord, offset, on, off, true};
}
}  // namespace catalogue_rows

// Indexed by patch id: a row's id is where it stands. Within a patch the
// writes stand in the order they are made.
inline constexpr auto patchCatalogue = [] {
  using namespace catalogue_rows;
  constexpr std::string_view fixed = "Known crashes fixed.";
  return std::to_array<PatchDefinition>({
      // 0: crash fixes, never removed.
      {"", fixed, fixed, false, std::nullopt,
       {gate(mofo1, {0xEB}, {}), then(mofo2, {0xEB}, {}), then(mofo3, {0xEB}, {}),
        then(mofo4, {0xEB}, {}), then(mofo5, {0xEB}, {}), then(mofo6, {0xEB}, {}),
        then(mofo7, {0xEB}, {}), then(mofo8, {0xEB}, {}), then(mofo9, {0xEB}, {}),
        then(mofo10, {0xEB}, {})}},
      // 1
      {"Ammo ", "patched!", "unpatched!", false, Cheat::infiniteAmmo,
       {gate(ammoAddress, {0x00}, {0xFF}), then(ammoAddress2, {0xEB}, {0x74}),
        then(grenadeAddress, {0x00}, {0xFF})}},
      // 2
      {"Health ", "patched!", "unpatched!", false, Cheat::infiniteHealth,
       {gate(healthAddress, {0xE9, 0x42, 0x01, 0x00, 0x00, 0x90}, {0x0F, 0x86, 0x41, 0x01, 0x00, 0x00}),
        then(breathAddress, {0x90, 0x90, 0x90, 0x90}, {0xF3, 0x0F, 0x5C, 0xC8})}},
      // 3
      {"Rope ", "patched!", "unpatched!", false, Cheat::strongRope,
       {gate(strongropeAddress, {0xEB, 0x29}, {0x75, 0x05}), then(enemyAddress, {0xEB}, {0x76})}},
      // 4
      {"Multiropes ", "active!", "deactivated!", false, Cheat::multipleRopes,
       {gate(overrideAddress, {0xEB}, {0x74}), then(multiropeAddress, {0xEB}, {0x7C}),
        then(shotAddress, {0xEB}, {0x75})}},
      // 5: the words follow the crosshair, not the patch.
      {"Crosshair ", "disabled!", "enabled!", false, Cheat::invisibleCrosshair,
       {gate(aimAddress, {0xB0, 0x00, 0x90}, {0x8A, 0x45, 0x0C}),
        entity(player_entity::crosshair1, {0x00}, {0x01}),
        entity(player_entity::crosshair2, {0x01}, {0x01})}},
      // 6
      {"Heat ", "disabled!", "enabled!", true, Cheat::antiHeat,
       {gate(heatAddress, {0xEB}, {0x75}), then(heatColonelAddress, {0xEB}, {0x74}),
        then(heatRegionAddress, {0xEB}, {0x7E}), then(heatSplosionAddress, {0xEB}, {0x74}),
        then(extraSplosionAddress, {0xEB}, {0x75})}},
      // 7: the clock's running byte.
      {"Time ", "frozen!", "unfrozen!", false, Cheat::freezeTimeOfDay,
       {timeGate(time_record::running, {0x00}, {0x01})}},
      // 8: the clock's speed factor, 200.0f applied, 1.0f removed.
      {"200x time of day ", "enabled!", "disabled!", false, Cheat::superSpeedTimeOfDay,
       {timeGate(time_record::speed, {0x00, 0x00, 0x48, 0x43}, {0x00, 0x00, 0x80, 0x3F})}},
      // 9
      {"Juggernaut ", "enabled!", "disabled!", false, Cheat::resistExplosions,
       {gate(juggernautAddress, {0xE9, 0xE4, 0x01, 0x00, 0x00, 0x90},
             {0x0F, 0x86, 0xE3, 0x01, 0x00, 0x00})}},
  });
}();

inline constexpr int patchCount = static_cast<int>(patchCatalogue.size());

// The patch id of a cheat's row; -1 when it has none.
constexpr int patchIdOf(Cheat cheat) {
  for (int id = 0; id < patchCount; ++id)
    if (patchCatalogue[static_cast<std::size_t>(id)].cheat == cheat) return id;
  return -1;
}

static_assert([] {
  for (int c = 0; c < cheatCount; ++c) {
    int rows = 0;
    for (const PatchDefinition& p : patchCatalogue) rows += p.cheat == static_cast<Cheat>(c);
    if (rows != 1) return false;
  }
  return true;
}(), "every cheat has exactly one patch row");

static_assert([] {
  for (const PatchDefinition& p : patchCatalogue) {
    if (p.writes().empty() || !p.writes()[0].gate) return false;
    for (const PatchWrite& w : p.writes().subspan(1))
      if (w.gate) return false;
  }
  return true;
}(), "every patch's gate is its first write, and only that");

}  // namespace marrowkit
