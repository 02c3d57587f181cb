#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "game/addresses.h"
#include "support/fake_world.h"
#include "tools/editor.h"
#include "tools/spawn.h"

namespace marrowkit {
namespace {

using testing::Bytes;
using testing::FakeGame;
using testing::playerBlock;
using testing::WriteCall;

// The player block and the spawn cells, the vehicle slot marked empty.
struct SpawnTest : testing::World, ::testing::Test {
  SpawnTest() : World({.playerBlockFill = 0, .vehicleSlotFill = 0xFF}) {}

  // The write calls that went to the four request cells, in order.
  std::vector<WriteCall> requestWrites() const {
    std::vector<WriteCall> out;
    for (const auto& call : game.writes)
      if (call.address == vehicleIdAddress || call.address == spawnKindAddress ||
          call.address == spawnObjectAddress || call.address == spawnRequestAddress)
        out.push_back(call);
    return out;
  }
};

Bytes le32(std::int32_t value) {
  const auto u = static_cast<std::uint32_t>(value);
  return {std::uint8_t(u), std::uint8_t(u >> 8), std::uint8_t(u >> 16), std::uint8_t(u >> 24)};
}

struct RequestCase {
  int line;
  std::string text;
  std::int32_t vehicleId, kind, objectNumber;
};

TEST_F(SpawnTest, WritesTheRequestValuesThenTheFlagEachWithItsOwnCall) {
  const RequestCase cases[] = {
      {__LINE__, "car34", 34, 1, 0},
      {__LINE__, "obj01", -1, 0, 1},
      {__LINE__, "car255", 255, 1, 0},
      {__LINE__, "Car34", -1, 1, 0},  // names nothing: the request goes out all the same
      {__LINE__, "", -1, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    game.writes.clear();
    game.poke(spawnRequestAddress, {0});
    window.setText(TextBox::spawn3, c.text);

    spawn(session, TextBox::spawn3);

    const auto writes = requestWrites();
    ASSERT_EQ(writes.size(), 4u);
    const GameAddress order[] = {vehicleIdAddress, spawnKindAddress, spawnObjectAddress,
                                 spawnRequestAddress};
    const Bytes bytes[] = {le32(c.vehicleId), le32(c.kind), le32(c.objectNumber), {1}};
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(writes[i].address, order[i]);
      EXPECT_EQ(writes[i].bytes, bytes[i]);
    }
    EXPECT_EQ(game.writes.back().address, spawnRequestAddress);  // nothing after the flag
    EXPECT_EQ(game.peekValue<std::int32_t>(vehicleIdAddress), c.vehicleId);
    EXPECT_EQ(game.peekValue<std::uint8_t>(spawnRequestAddress), 1);
    EXPECT_EQ(game.handlesOpened, game.handlesClosed);
  }
}

TEST_F(SpawnTest, ReadsTheBoxItWasGiven) {
  window.setText(spawnBox(1), "car34");
  window.setText(spawnBox(9), "obj06");
  spawn(session, spawnBox(9));
  EXPECT_EQ(game.peekValue<std::int32_t>(spawnKindAddress), 0);
  EXPECT_EQ(game.peekValue<std::int32_t>(spawnObjectAddress), 6);
}

TEST_F(SpawnTest, EveryCallSetsTheMoneyBoxAndThePlayersMoney) {
  for (const std::string text : {"car34", "nonsense"}) {
    SCOPED_TRACE(text);
    window.setText(TextBox::money, "5");
    game.pokeValue<std::int32_t>(playerBlock + player_block::money, 5);
    window.setText(TextBox::spawn1, text);

    spawn(session, TextBox::spawn1);

    EXPECT_EQ(window.text(TextBox::money), "99999999");
    EXPECT_EQ(game.peekValue<std::int32_t>(playerBlock + player_block::money), 99999999);
    EXPECT_EQ(window.status(), "Money edited!");
  }
}

TEST_F(SpawnTest, AFailedRequestWriteIsReportedAndTheFlagIsNeverSet) {
  const struct {
    int line;
    std::string text;
    GameAddress failing;
    bool slotEmptied;  // the vehicle id landed and is taken back with one 0xFF
  } cases[] = {
      {__LINE__, "car34", vehicleIdAddress, false},
      {__LINE__, "car34", spawnKindAddress, true},
      {__LINE__, "car34", spawnObjectAddress, true},
      {__LINE__, "car34", spawnRequestAddress, true},
      {__LINE__, "obj01", spawnKindAddress, false},      // the slot got -1: nothing to take back
      {__LINE__, "car511", spawnRequestAddress, false},  // low byte 0xFF: the slot reads empty
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    FakeGame fresh;
    game = fresh;
    mapGame();
    game.failWriteAt(c.failing);
    window.setText(TextBox::spawn2, c.text);
    window.statusHistory.clear();

    spawn(session, TextBox::spawn2);

    EXPECT_EQ(window.status(), "COULDN'T WRITE TO MEMORY!");
    EXPECT_EQ(std::count(window.statusHistory.begin(), window.statusHistory.end(), window.status()), 1);
    EXPECT_EQ(game.peekValue<std::uint8_t>(spawnRequestAddress), 0);
    // The game's own next vehicle passes the slot only while it reads empty.
    EXPECT_EQ(game.peekValue<std::uint8_t>(vehicleIdAddress), 0xFF);
    // After the write that failed, at most the slot is marked empty, once.
    const auto writes = requestWrites();
    std::size_t failed = 0;
    while (failed < writes.size() && writes[failed].address != c.failing) ++failed;
    ASSERT_LT(failed, writes.size());
    EXPECT_FALSE(writes[failed].succeeded);
    const std::vector<WriteCall> after(writes.begin() + static_cast<std::ptrdiff_t>(failed) + 1,
                                       writes.end());
    if (c.slotEmptied) {
      ASSERT_EQ(after.size(), 1u);
      EXPECT_EQ(after[0].address, vehicleIdAddress);
      EXPECT_EQ(after[0].bytes, Bytes{0xFF});
    } else {
      EXPECT_TRUE(after.empty());
    }
    EXPECT_EQ(game.handlesOpened, game.handlesClosed);
  }
}

TEST_F(SpawnTest, AGameThatCannotBeOpenedGetsNoRequestAndTheFailureIsShown) {
  game.refuseOpen();
  window.setText(TextBox::spawn1, "obj01");
  spawn(session, TextBox::spawn1);
  EXPECT_EQ(window.status(), "COULDN'T WRITE TO MEMORY!");
  for (const auto& call : game.writes) EXPECT_FALSE(call.succeeded);
  EXPECT_EQ(game.peekValue<std::uint8_t>(spawnRequestAddress), 0);
}

}  // namespace
}  // namespace marrowkit
