// The game is a 32-bit process whatever the trainer's own build: every pointer
// the trainer follows in it is a 4-byte cell, and the address it holds is used
// as it stands, even above 2 GiB, where a sign-extended or host-sized value
// would go astray.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "app/trainer.h"
#include "game/addresses.h"
#include "hotkeys/keys.h"
#include "patches/patch.h"
#include "support/fake_input.h"
#include "support/fake_lifetime.h"
#include "support/fake_config_files.h"
#include "support/fake_game.h"
#include "support/fake_window.h"
#include "patches/heat.h"
#include "tools/editor.h"
#include "tools/time_of_day.h"
#include "support/hotkey_state.h"

namespace marrowkit {
namespace {

using testing::FakeGame;
using testing::FakeProcesses;
using testing::FakeWindow;

// Records high in the 32-bit space: bit 31 set in every link.
constexpr GameAddress firstLink = 0x80000000;
constexpr GameAddress playerBlock = 0xF1000000;
constexpr GameAddress entity = 0xF2000000;
constexpr GameAddress timeRecord = 0xF3000000;
constexpr GameAddress heatRecord = 0xFFFF0000;

TEST(PointerCells, AreReadAsFourBytesAndFollowedAsUnsigned32BitAddresses) {
  FakeGame game;
  game.pokeValue<std::uint32_t>(playerStaticPointer, firstLink);
  game.pokeValue<std::uint32_t>(firstLink + chain::playerBlockLink, playerBlock);
  game.map(playerBlock, 0x400);
  game.pokeValue<std::uint32_t>(playerBlock + player_block::entity, entity);
  game.map(entity, 0x50, 0x01);
  game.pokeValue<std::uint32_t>(timeAddress, timeRecord);
  game.map(timeRecord, 0x30);
  game.pokeValue<std::uint32_t>(heatPointerAddress, heatRecord);
  game.map(heatRecord, 0x40);
  game.map(aimAddress, 3);  // the crosshair patch's code site, its gate

  FakeProcesses processes(game);
  FakeWindow window;
  testing::FakeKeyboard keys;
  testing::FakeDesktop desktop;  // nothing in front
  testing::FakeSound sound;
  testing::FakeLifetime lifetime;
  testing::FreshHotkeyState fresh;
  testing::FakeConfigFiles configFiles = testing::emptyConfigFolder();
  Trainer trainer(processes, window, keys, desktop, sound, lifetime, configFiles);
  ASSERT_TRUE(trainer.InitHook());
  Session& session = trainer.session();
  EXPECT_EQ(session.playerBlockAddress, playerBlock);

  patch(session, 5, 1);  // Invisible Crosshair: through the entity pointer
  setTimeOfDay(session, 7.0f, 0);
  window.setText(TextBox::heat, "2.5");
  editFloat(session, TextBox::heat);

  // Each write landed in the record the cell points to.
  EXPECT_EQ(game.peekValue<std::uint8_t>(entity + player_entity::crosshair1), 0x00);
  EXPECT_FLOAT_EQ(game.peekValue<float>(timeRecord + time_record::hour), 7.0f);
  EXPECT_FLOAT_EQ(game.peekValue<float>(heatRecord + heat_record::level), 2.5f);

  const std::map<GameAddress, const char*> cells = {
      {playerStaticPointer, "static player pointer"},
      {firstLink + chain::playerBlockLink, "player block link"},
      {playerBlock + player_block::entity, "player entity"},
      {timeAddress, "time record"},
      {heatPointerAddress, "heat record"},
  };
  std::set<GameAddress> seen;
  for (const testing::ReadCall& read : game.reads) {
    const auto cell = cells.find(read.address);
    if (cell == cells.end()) continue;
    seen.insert(read.address);
    EXPECT_EQ(read.size, 4u) << cell->second;
  }
  for (const auto& [address, name] : cells) EXPECT_TRUE(seen.count(address)) << name << " was never read";
  EXPECT_TRUE(lifetime.codes.empty());  // the trainer ran to the end
}

}  // namespace
}  // namespace marrowkit
