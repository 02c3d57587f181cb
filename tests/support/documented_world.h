// A game in the world as the game lays it out, for tests that run the
// trainer's whole start-up on it: both links of the player chain, the player's
// values, the time and heat records, every patch site holding the applied or
// the game's own bytes, the routines' caves and hooks, the spawn cells.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "support/documented_game.h"
#include "support/fake_game.h"
#include "support/world_records.h"

namespace marrowkit::testing {

struct WorldState {
  float hour = 9.5f;
  std::vector<int> applied;  // patch ids whose sites hold the applied bytes
  bool crashFixesApplied = true;  // false: the crash-fix sites hold the game's own 74
};

inline FakeGame documentedGameInTheWorld(const WorldState& state) {
  using namespace documented;
  FakeGame game;
  game.pokeValue<std::uint32_t>(documented::playerStaticPointer, firstLink);
  game.pokeValue<std::uint32_t>(firstLink + playerBlockLink, playerBlock);
  game.pokeValue<std::uint32_t>(playerBlock + entityLink, entity);
  game.pokeValue<std::int32_t>(playerBlock + vehicleParts, 5);
  game.pokeValue<std::int32_t>(playerBlock + money, 1000);
  game.pokeValue<std::int32_t>(playerBlock + chaos, -7);
  game.map(entity, 0x50, 0x01);

  game.pokeValue<std::uint32_t>(timeCell, timeRecord);
  game.map(timeRecord, 0x30, 0);
  game.pokeValue<float>(timeRecord + hourField, state.hour);
  game.pokeValue<float>(timeRecord + speedField, 200.0f);
  game.pokeValue<std::uint8_t>(timeRecord + runningField, 1);
  game.pokeValue<std::uint32_t>(heatCell, heatRecord);
  game.map(heatRecord, 0x40, 0);
  game.pokeValue<std::uint8_t>(heatRecord + heatActiveField, 1);
  game.pokeValue<float>(heatRecord + heatLevelField, 12.5f);

  for (std::size_t id = 0; id < patches().size(); ++id) {
    const bool on = std::find(state.applied.begin(), state.applied.end(), static_cast<int>(id)) != state.applied.end();
    for (const PatchStep& w : patches()[id].writes) {
      if (w.base != Base::fixed) continue;
      game.poke(w.address, on || w.removed.empty() ? w.applied : w.removed);
      if (id == 0 && !state.crashFixesApplied) game.poke(w.address, {0x74});
    }
  }
  for (const Injection& step : injections()) {
    game.map(step.cave, step.routine.size(), 0x00);
    game.map(step.hook, step.jump.size(), 0xCC);
  }
  game.map(spawnRequest, 12, 0);
  game.map(vehicleSlot, 4, 0xFF);
  return game;
}

}  // namespace marrowkit::testing
