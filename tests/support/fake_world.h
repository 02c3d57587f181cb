// One fake game world for the unit tests: a session on the fake game and the
// fake window, a box's text change wired to the window's rules as Windows does,
// and whichever parts of the game a test wants mapped: the code sites, the
// player block and entity, the time and heat records behind their pointer
// cells, and the spawn cells.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/control_actions.h"
#include "app/window_events.h"
#include "game/addresses.h"
#include "patches/readback.h"
#include "support/documented_game.h"
#include "support/fake_game.h"
#include "support/fake_window.h"
#include "support/world_records.h"
#include "patches/heat.h"
#include "tools/editor.h"

namespace marrowkit::testing {

inline const std::string couldntWrite = "COULDN'T WRITE TO MEMORY!";

// Every code site a patch touches, with the game's own bytes there (the
// patch removed). The crash-fix sites have no removed form: one byte each.
struct CodeSite {
  GameAddress address;
  Bytes removed;
  std::size_t size() const { return removed.empty() ? 1 : removed.size(); }
};

inline const std::vector<CodeSite>& gameCodeSites() {
  static const std::vector<CodeSite> sites = [] {
    std::vector<CodeSite> out;
    for (const documented::Patch& p : documented::patches())
      for (const documented::PatchStep& w : p.writes)
        if (w.base == documented::Base::fixed) out.push_back({w.address, w.removed});
    return out;
  }();
  return sites;
}

enum class CodeSites {
  unmapped,
  removed,  // the patch sites hold the game's own bytes; crash-fix sites stay unmapped
  filled,   // every site holds codeSiteFill
};

// What the world maps. A part whose fill is empty stays unmapped; a record
// that is mapped is also linked from its pointer cell.
struct WorldOptions {
  GameAddress playerBlock = testing::playerBlock;
  GameAddress entity = testing::entity;
  GameAddress timeRecord = testing::timeRecord;
  GameAddress heatRecord = testing::heatRecord;

  CodeSites codeSites = CodeSites::unmapped;
  std::uint8_t codeSiteFill = 0xCC;
  std::optional<std::uint8_t> playerBlockFill;  // 0x400 bytes
  std::optional<std::uint8_t> entityFill;       // 0x50 bytes, linked from the player block
  std::optional<std::uint8_t> timeRecordFill;   // 0x30 bytes
  std::optional<float> hour;
  std::optional<float> timeSpeed;
  std::optional<std::uint8_t> timeRunning;
  std::optional<std::uint8_t> heatRecordFill;   // 0x40 bytes
  std::optional<std::uint8_t> heatActive;
  std::optional<float> heatLevel;
  std::optional<std::uint8_t> vehicleSlotFill;  // the vehicle slot; the request cells hold 0
};

// A game that holds its own bytes at every code site (no patch applied), with
// its records mapped and zeroed and its clock running at the normal speed.
inline WorldOptions unpatchedGame() {
  WorldOptions o;
  o.codeSites = CodeSites::removed;
  o.playerBlockFill = 0;
  o.entityFill = 0;
  o.timeRecordFill = 0;
  o.timeRunning = 1;
  o.timeSpeed = 1.0f;
  o.heatRecordFill = 0;
  return o;
}

class World {
 public:
  explicit World(const WorldOptions& options = {}) : options(options) {
    session.gamePid = 1234;
    session.playerBlockAddress = options.playerBlock;
    mapGame();
    window.onTextChanged = [this](TextBox box) { textChanged(session, editor, layout::controlOf(box)); };
  }
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // Maps the parts of the game the options ask for (again, after the game
  // was replaced by a fresh one).
  void mapGame() {
    const WorldOptions& o = options;
    for (const CodeSite& site : gameCodeSites()) {
      if (o.codeSites == CodeSites::filled) game.map(site.address, site.size(), o.codeSiteFill);
      if (o.codeSites == CodeSites::removed && !site.removed.empty()) game.poke(site.address, site.removed);
    }
    if (o.playerBlockFill) game.map(o.playerBlock, 0x400, *o.playerBlockFill);
    if (o.entityFill) {
      game.pokeValue<std::uint32_t>(o.playerBlock + player_block::entity, o.entity);
      game.map(o.entity, 0x50, *o.entityFill);
    }
    if (o.timeRecordFill) {
      game.pokeValue<std::uint32_t>(timeAddress, o.timeRecord);
      game.map(o.timeRecord, 0x30, *o.timeRecordFill);
      if (o.hour) game.pokeValue<float>(o.timeRecord + time_record::hour, *o.hour);
      if (o.timeSpeed) game.pokeValue<float>(o.timeRecord + time_record::speed, *o.timeSpeed);
      if (o.timeRunning) game.pokeValue<std::uint8_t>(o.timeRecord + time_record::running, *o.timeRunning);
    }
    if (o.heatRecordFill) {
      game.pokeValue<std::uint32_t>(heatPointerAddress, o.heatRecord);
      game.map(o.heatRecord, 0x40, *o.heatRecordFill);
      if (o.heatActive) game.pokeValue<std::uint8_t>(o.heatRecord + heat_record::active, *o.heatActive);
      if (o.heatLevel) game.pokeValue<float>(o.heatRecord + heat_record::level, *o.heatLevel);
    }
    if (o.vehicleSlotFill) {
      game.map(spawnRequestAddress, 12, 0);
      game.map(vehicleIdAddress, 4, *o.vehicleSlotFill);
    }
  }

  // Reads the game back into the window, on a handle of the caller's.
  void readBack() {
    auto hProc = session.openGame();
    checkPatchStatus(session, *hProc);
  }
  bool mark(CheckedList list, int index) const { return window.checked(list, index); }

  std::int32_t playerValue(GameAddress offset) const {
    return game.peekValue<std::int32_t>(options.playerBlock + offset);
  }
  float hour() const { return game.peekValue<float>(options.timeRecord + time_record::hour); }
  std::uint8_t heatActive() const {
    return game.peekValue<std::uint8_t>(options.heatRecord + heat_record::active);
  }
  float heatLevel() const { return game.peekValue<float>(options.heatRecord + heat_record::level); }

  std::size_t writesAt(GameAddress address) const {
    std::size_t n = 0;
    for (const auto& call : game.writes) n += call.address == address;
    return n;
  }
  bool wroteAt(GameAddress address) const { return writesAt(address) != 0; }

  void expectHandlesClosed() const {
    EXPECT_GE(game.handlesOpened, 1);
    EXPECT_EQ(game.handlesOpened, game.handlesClosed);
  }

  const WorldOptions options;
  FakeGame game;
  FakeProcesses processes{game};
  FakeWindow window;
  Session session{processes, window};
  EditorMemory editor;
};

}  // namespace marrowkit::testing
