// The game's records and original bytes as the stand-in lays them out.
#include "standin/layout.h"

#include <algorithm>

namespace standin {

namespace m = jc2;
using Bytes = std::vector<std::uint8_t>;

namespace {

// "0x00527631" or "527631"; nothing for anything else, or for a value beyond
// 32 bits.
std::optional<GameAddress> parseHexAddress(std::string_view text) {
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text.remove_prefix(2);
  if (text.empty() || text.size() > 8) return std::nullopt;
  GameAddress value = 0;
  for (const char c : text) {
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else {
      return std::nullopt;
    }
    value = value << 4 | static_cast<GameAddress>(digit);
  }
  return value;
}

// Up to nine decimal digits, so that the value fits any Win32 wait.
std::optional<std::uint32_t> parseMilliseconds(std::string_view text) {
  if (text.empty() || text.size() > 9) return std::nullopt;
  std::uint32_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
  }
  return value;
}

}  // namespace

std::optional<Options> parseOptions(const std::vector<std::string_view>& args) {
  Options options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (arg == "--watch") {
      if (++i == args.size()) return std::nullopt;
      const auto address = parseHexAddress(args[i]);
      if (!address || !inArea(*address, 1)) return std::nullopt;
      options.watched = address;
    } else if (arg == "--world-after") {
      if (++i == args.size()) return std::nullopt;
      options.worldAfterMilliseconds = parseMilliseconds(args[i]);
      if (!options.worldAfterMilliseconds) return std::nullopt;
    } else if (arg == "--no-world") {
      options.world = World::noWorld;
    } else if (arg == "--no-player-block") {
      if (options.world == World::loaded) options.world = World::noPlayerBlock;
    } else if (arg == "--patched") {
      options.patched = true;
    } else {
      return std::nullopt;
    }
  }
  if (options.worldAfterMilliseconds && options.world == World::noWorld) return std::nullopt;
  return options;
}

namespace {

PatchSite code(GameAddress address, Bytes removed, Bytes applied) {
  return {Reach::fixed, address, std::move(removed), std::move(applied)};
}

PatchGroup crashFixes() {
  PatchGroup group{"Crash fixes", {}};
  for (GameAddress site : {m::mofo1, m::mofo2, m::mofo3, m::mofo4, m::mofo5, m::mofo6, m::mofo7,
                           m::mofo8, m::mofo9, m::mofo10}) {
    group.sites.push_back(code(site, {0x74}, {0xEB}));
  }
  return group;
}

}  // namespace

// The game's own bytes are written down here independently of the trainer, so
// that the stand-in checks the trainer's writes rather than echoing them.
const std::vector<PatchGroup>& patchGroups() {
  static const std::vector<PatchGroup> groups = {
      crashFixes(),
      {"Infinite Ammo",
       {code(m::ammoAddress, {0xFF}, {0x00}), code(m::ammoAddress2, {0x74}, {0xEB}),
        code(m::grenadeAddress, {0xFF}, {0x00})}},
      {"Infinite Health",
       {code(m::healthAddress, {0x0F, 0x86, 0x41, 0x01, 0x00, 0x00},
             {0xE9, 0x42, 0x01, 0x00, 0x00, 0x90}),
        code(m::breathAddress, {0xF3, 0x0F, 0x5C, 0xC8}, {0x90, 0x90, 0x90, 0x90})}},
      {"Strong Rope",
       {code(m::strongropeAddress, {0x75, 0x05}, {0xEB, 0x29}),
        code(m::enemyAddress, {0x76}, {0xEB})}},
      {"Multiple Ropes",
       {code(m::overrideAddress, {0x74}, {0xEB}), code(m::multiropeAddress, {0x7C}, {0xEB}),
        code(m::shotAddress, {0x75}, {0xEB})}},
      {"Invisible Crosshair",
       {code(m::aimAddress, {0x8A, 0x45, 0x0C}, {0xB0, 0x00, 0x90}),
        {Reach::playerEntity, m::player_entity::crosshair1, {0x01}, {0x00}},
        {Reach::playerEntity, m::player_entity::crosshair2, {0x01}, {0x01}}}},
      {"Anti-Heat",
       {code(m::heatAddress, {0x75}, {0xEB}), code(m::heatColonelAddress, {0x74}, {0xEB}),
        code(m::heatRegionAddress, {0x7E}, {0xEB}), code(m::heatSplosionAddress, {0x74}, {0xEB}),
        code(m::extraSplosionAddress, {0x75}, {0xEB})}},
      {"Freeze Time of Day", {{Reach::timeRecord, m::time_record::running, {0x01}, {0x00}}}},
      {"200x Speed",
       {{Reach::timeRecord, m::time_record::speed, {0x00, 0x00, 0x80, 0x3F},
         {0x00, 0x00, 0x48, 0x43}}}},
      {"Resist Explosions",
       {code(m::juggernautAddress, {0x0F, 0x86, 0xE3, 0x01, 0x00, 0x00},
             {0xE9, 0xE4, 0x01, 0x00, 0x00, 0x90})}},
  };
  return groups;
}

std::optional<GameAddress> pointerAt(GameAddress cell) {
  if (!inArea(cell, 4)) return std::nullopt;
  const auto value = peek<std::uint32_t>(cell);
  if (value == 0 || !inArea(value, 1)) return std::nullopt;
  return value;
}

std::optional<GameAddress> recordAddress(Reach reach) {
  switch (reach) {
    case Reach::fixed:
      return GameAddress{0};
    case Reach::timeRecord:
      return pointerAt(m::timeAddress);
    case Reach::playerEntity: {
      const auto firstLink = pointerAt(m::playerStaticPointer);
      if (!firstLink) return std::nullopt;
      const auto block = pointerAt(*firstLink + m::chain::playerBlockLink);
      if (!block) return std::nullopt;
      return pointerAt(*block + m::player_block::entity);
    }
  }
  return std::nullopt;
}

namespace {

std::optional<GameAddress> siteAddress(const PatchSite& site) {
  const auto base = recordAddress(site.reach);
  if (!base) return std::nullopt;
  const GameAddress address = *base + site.address;
  if (!inArea(address, site.removed.size())) return std::nullopt;
  return address;
}

bool holds(GameAddress address, const Bytes& bytes) {
  return std::equal(bytes.begin(), bytes.end(), at(address));
}

Bytes jumpTo(GameAddress from, GameAddress to, std::size_t length) {
  const std::uint32_t displacement = to - (from + 5);
  Bytes bytes{0xE9};
  for (int shift = 0; shift < 32; shift += 8) bytes.push_back(std::uint8_t(displacement >> shift));
  bytes.resize(length, 0x90);
  return bytes;
}

}  // namespace

GroupForm currentForm(const PatchGroup& group) {
  bool allApplied = true;
  bool allRemoved = true;
  bool anyReached = false;
  for (const PatchSite& site : group.sites) {
    const auto address = siteAddress(site);
    if (!address) continue;
    anyReached = true;
    allApplied = allApplied && holds(*address, site.applied);
    allRemoved = allRemoved && holds(*address, site.removed);
  }
  if (!anyReached) return GroupForm::unreachable;
  if (allRemoved) return GroupForm::removed;
  if (allApplied) return GroupForm::applied;
  return GroupForm::mixed;
}

const std::vector<HookSite>& hookSites() {
  static const std::vector<HookSite> hooks = {
      // mov eax, [esi+0x25C]
      {"game loop", m::gameLoop, m::codeCave, 6, {0x8B, 0x86, 0x5C, 0x02, 0x00, 0x00}},
      // call edx; test al, al; jne +0x15
      {"vehicle override", m::vehicleOverride, m::codeCave2, 6, {0xFF, 0xD2, 0x84, 0xC0, 0x75, 0x15}},
      // The stand-in's own stretch up to where the trainer's routine resumes:
      // xor eax, eax; three stores of eax at ebp-0x24, -0x20, -0x1C (the
      // game's own position, 0, 0, 0); a four-byte nop.
      {"spawn position",
       m::spawnOverride,
       m::codeCave3,
       5,
       {0x31, 0xC0, 0x89, 0x45, 0xDC, 0x89, 0x45, 0xE0, 0x89, 0x45, 0xE4, 0x0F, 0x1F, 0x40, 0x00}},
  };
  return hooks;
}

HookForm currentForm(const HookSite& hook) {
  if (holds(hook.site, jumpTo(hook.site, hook.cave, hook.jumpLength))) return HookForm::installed;
  if (holds(hook.site, hook.original)) return HookForm::original;
  return HookForm::changed;
}

bool caveFilled(const HookSite& hook) {
  constexpr std::size_t looked = 16;
  return std::any_of(at(hook.cave), at(hook.cave) + looked, [](std::uint8_t b) { return b != 0; });
}

void initialiseGameMemory(const Options& options) {
  const bool worldNow = options.world != World::noWorld && !options.worldAfterMilliseconds;
  poke<std::uint32_t>(m::playerStaticPointer, worldNow ? firstLinkObject : 0);
  poke<std::uint32_t>(firstLinkObject + m::chain::playerBlockLink,
                      options.world == World::noPlayerBlock ? 0 : playerBlock);

  poke<std::uint32_t>(playerBlock + m::player_block::entity, playerEntity);
  poke<std::int32_t>(playerBlock + m::player_block::weaponParts, 3);
  poke<std::int32_t>(playerBlock + m::player_block::armorParts, 1);
  poke<std::int32_t>(playerBlock + m::player_block::vehicleParts, 2);
  poke<std::int32_t>(playerBlock + m::player_block::money, 1000);
  poke<std::int32_t>(playerBlock + m::player_block::chaos, 250);

  poke<std::uint8_t>(playerEntity + m::player_entity::crosshair1, 1);
  poke<std::uint8_t>(playerEntity + m::player_entity::crosshair2, 1);
  poke<float>(playerEntity + m::player_entity::positionX, 100.0f);
  poke<float>(playerEntity + m::player_entity::positionY, 200.0f);
  poke<float>(playerEntity + m::player_entity::positionZ, 300.0f);

  poke<std::uint32_t>(m::timeAddress, timeRecord);
  poke<float>(timeRecord + m::time_record::hour, 9.5f);
  poke<float>(timeRecord + m::time_record::speed, 1.0f);
  poke<std::uint8_t>(timeRecord + m::time_record::running, 1);

  poke<std::uint32_t>(m::heatPointerAddress, heatRecord);
  poke<std::uint8_t>(heatRecord + m::heat_record::active, 1);
  poke<float>(heatRecord + m::heat_record::level, 1.5f);

  poke<std::uint32_t>(m::spawnerPointerAddress, spawnerObject);
  poke<std::uint8_t>(spawnerObject + spawnerFlagOffset, 0);
  poke<float>(m::spawnHeightOffsetAddress, 1.5f);

  poke<std::uint32_t>(loopObject + loopObjectValueOffset, loopObjectValue);

  const auto& groups = patchGroups();
  for (std::size_t i = 0; i < groups.size(); ++i) {
    // The crash fixes (group 0) are never applied by the game itself.
    const bool applied = options.patched && i != 0;
    for (const PatchSite& site : groups[i].sites) {
      const auto address = siteAddress(site);
      if (address) pokeBytes(*address, applied ? site.applied : site.removed);
    }
  }
  // Without a world the entity is not reachable through the cells, but it
  // should still look like the crosshair was patched once a test links it.
  if (options.patched) {
    poke<std::uint8_t>(playerEntity + m::player_entity::crosshair1, 0);
  }
}

void loadWorld() {
  // One aligned store, as the game's own: a reader in another process sees
  // either 0 or the whole address.
  __atomic_store_n(reinterpret_cast<std::uint32_t*>(at(m::playerStaticPointer)),
                   firstLinkObject, __ATOMIC_SEQ_CST);
}

}  // namespace standin

// The area itself: an uninitialised section with no bytes in the file, placed
// first by the linker script so that it starts at areaBegin.
#define STANDIN_AREA_SIZE 0xE0F000
#define STANDIN_TEXT(x) #x
#define STANDIN_STRING(x) STANDIN_TEXT(x)
static_assert(STANDIN_AREA_SIZE == standin::areaEnd - standin::areaBegin);
asm(".section .jc2,\"bwx\"\n"
    ".globl standin_gameArea\n"
    "standin_gameArea:\n"
    ".space " STANDIN_STRING(STANDIN_AREA_SIZE) "\n"
    ".text\n");
