// The routines installed in the game at start, and spawns carried out through them.
#include "trainer_fixture.h"

namespace marrowkit::e2e {
namespace {

namespace id = control_id;

using Injection = TrainerTest;

TEST_F(Injection, CavesAndHooksHoldTheRoutinesAfterStart) {
  startGameAndTrainer();
  EXPECT_EQ(status(), "3rd injection complete!!");
  const struct {
    int line;
    GameAddress address;
    const char* bytes;
  } cases[] = {
      {__LINE__, codeCave,
       "8B 86 5C 02 00 00 50 51 B9 00 6F 19 01 80 39 00 74 31 C6 01 00 B9 04 6F 19 01 FF 31 B9 08 6F 19 01 FF 31 "
       "3E 8B 0D A4 EB 18 01 C6 41 16 01 B8 40 33 80 00 FF D0 3E 8B 0D A4 EB 18 01 B8 80 9F 72 00 FF D0 59 58 68 "
       "13 DB 67 00 C3"},
      {__LINE__, codeCave2,
       "51 B9 00 E0 1F 01 80 39 FF 74 0D 8B 09 3E 89 0F B9 00 E0 1F 01 C6 01 FF 59 FF D2 84 C0 75 06 68 C7 B0 7D "
       "00 C3 68 DC B0 7D 00 C3"},
      {__LINE__, codeCave3,
       "BF 9C EB 18 01 8B 3F 8B BF 70 35 00 00 8B BF A4 01 00 00 F3 0F 7E 4F 44 F3 0F 7E 47 48 3E F3 0F 58 05 B8 "
       "25 E2 00 F3 0F 7E 57 4C 36 F3 0F 11 4D DC 36 F3 0F 11 45 E0 36 F3 0F 11 55 E4 68 94 CA 58 00 C3"},
      {__LINE__, gameLoop, "E9 63 93 B1 00 90"},
      {__LINE__, vehicleOverride, "E9 FB 24 A2 00 90"},
      {__LINE__, spawnOverride, "E9 76 25 C7 00"},
      {__LINE__, vehicleIdAddress, "FF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "row at line " << c.line);
    const std::vector<std::uint8_t> expected = bytesOf(c.bytes);
    EXPECT_EQ(hexOf(readGame(c.address, expected.size())), hexOf(expected));
  }
  EXPECT_EQ(bytesOf(cases[0].bytes).size(), 75u);
  EXPECT_EQ(bytesOf(cases[1].bytes).size(), 43u);
  EXPECT_EQ(bytesOf(cases[2].bytes).size(), 67u);
}

using Spawning = TrainerTest;

// Where the stand-in runs the trainer's routines (i686), the game carries the
// request out and logs it; elsewhere (x86-64) the request stays in the game's
// cells as the trainer wrote it, and the test reads it there.
TEST_F(Spawning, SpawnButtonsHaveTheGameSpawnWhatTheirBoxNamesBesideThePlayer) {
  constexpr std::int32_t standInDefaultVehicle = 7;  // what the game's own code picks
  const struct {
    int line;
    int box;  // 1..9: the spawn box and its button
    const char* text;
    std::int32_t kind, number;
    std::int32_t requestedVehicle;  // what the trainer writes in the vehicle slot
    std::int32_t spawnedVehicle;    // what the game then uses
  } cases[] = {
      {__LINE__, 1, "car34", 1, 0, 34, 34},
      {__LINE__, 5, "obj01", 0, 1, -1, -1},
      {__LINE__, 9, "car 41", 1, 0, 41, 41},
      {__LINE__, 4, "car+12abc", 1, 0, 12, 12},
      {__LINE__, 2, "car255", 1, 0, 255, standInDefaultVehicle},  // low byte 0xFF marks the slot empty
      {__LINE__, 3, "Car34", 1, 0, -1, standInDefaultVehicle},    // matches nothing
  };
  const bool gameSpawns = WineWorld::get().gameRunsInjectedCode();
  startGameAndTrainer();
  inspectOk({"tab", trainerTitle, "3"});
  const GameAddress block = playerBlock();
  const GameAddress entity = gameU32(block + player_block::entity);
  const float x = gameFloat(entity + player_entity::positionX);
  const float y = gameFloat(entity + player_entity::positionY) + gameFloat(spawnHeightOffsetAddress);
  const float z = gameFloat(entity + player_entity::positionZ);

  std::size_t spawned = spawnLog().size();
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "row at line " << c.line << ": \"" << c.text << "\" in box " << c.box);
    writeGame(block + player_block::money, le32(1234));
    inspectOk({"settext", trainerTitle, std::to_string(id::money_box), "1234"});
    inspectOk({"click", trainerTitle, std::to_string(id::button8)});  // any other message first
    ASSERT_NE(status(), "Money edited!");
    if (!gameSpawns) makeSpawnCellsStale();
    inspectOk({"settext", trainerTitle, std::to_string(id::spawnBox1 + c.box - 1), c.text});
    inspectOk({"click", trainerTitle, std::to_string(id::spawnButton1 + c.box - 1)});

    if (gameSpawns) {
      const std::vector<SpawnEntry> log = waitForSpawns(spawned + 1);
      ASSERT_EQ(log.size(), spawned + 1) << "the game carried out exactly one spawn";
      const SpawnEntry& entry = log.back();
      EXPECT_EQ(entry.kind, c.kind);
      EXPECT_EQ(entry.number, c.number);
      EXPECT_EQ(entry.vehicleId, c.spawnedVehicle);
      EXPECT_EQ(entry.x, x);
      EXPECT_EQ(entry.y, y);
      EXPECT_EQ(entry.z, z);
      spawned = log.size();
    } else {
      const std::optional<SpawnRequestCells> request = waitForSpawnRequest();
      ASSERT_TRUE(request) << "the trainer set no request flag";
      EXPECT_EQ(request->flag, 1);
      EXPECT_EQ(request->kind, c.kind);
      EXPECT_EQ(request->objectNumber, c.number);
      EXPECT_EQ(request->vehicleId, c.requestedVehicle);
      EXPECT_TRUE(spawnLog().empty()) << "the x86-64 stand-in never runs the routines";
    }

    EXPECT_EQ(gameI32(block + player_block::money), 99999999);
    EXPECT_EQ(controlText(id::money_box), "99999999");
    EXPECT_EQ(status(), "Money edited!");
  }
}

}  // namespace
}  // namespace marrowkit::e2e
