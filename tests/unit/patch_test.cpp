// Applying and removing the trainer patches against the fake game: the bytes,
// the order of the write calls, the status line and the failure paths.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/addresses.h"
#include "patches/patch.h"
#include "support/documented_game.h"
#include "support/fake_world.h"
#include "support/number_formats.h"
#include "tools/number_rules.h"

namespace marrowkit {
namespace {

using testing::Bytes;
using testing::CodeSites;
using testing::couldntWrite;
using testing::entity;
using testing::heatRecord;
using testing::playerBlock;
using testing::timeRecord;

struct Write {
  GameAddress address;
  Bytes bytes;
};

// Every code site holds 0xCC, neither form of its patch, so that an untouched
// site shows; the time and heat records start away from what patches write.
struct World : testing::World {
  World()
      : testing::World({.codeSites = CodeSites::filled,
                        .codeSiteFill = 0xCC,
                        .playerBlockFill = 0,
                        .entityFill = 0x77,
                        .timeRecordFill = 0,
                        .timeSpeed = 3.0f,
                        .heatRecordFill = 0,
                        .heatActive = 1,
                        .heatLevel = 3.5f}) {}

  std::vector<Write> writes() const {
    std::vector<Write> out;
    for (const auto& call : game.writes) out.push_back({call.address, call.bytes});
    return out;
  }
};

bool operator==(const Write& a, const Write& b) { return a.address == b.address && a.bytes == b.bytes; }
void PrintTo(const Write& w, std::ostream* os) {
  *os << std::hex << "0x" << w.address << ":";
  for (auto b : w.bytes) *os << " " << int(b);
}

struct PatchCase {
  int line;
  int id;
  int tf;
  std::vector<Write> writes;
  std::string status;
};

// A patch's writes as the documents list them, on the world's records; when
// it is applied, Anti-Heat's heat reset follows (flag, then level).
std::vector<Write> documentedWrites(int id, bool apply) {
  using namespace testing::documented;
  const Patch& p = patches()[static_cast<std::size_t>(id)];
  std::vector<Write> out;
  for (const PatchStep& w : p.writes) {
    GameAddress base = 0;
    if (w.base == Base::entity) base = entity;
    if (w.base == Base::timeRecord) base = timeRecord;
    out.push_back({base + w.address, apply || w.removed.empty() ? w.applied : w.removed});
  }
  if (apply && p.resetsHeat) {
    out.push_back({heatRecord + heatActiveField, {0x00}});
    out.push_back({heatRecord + heatLevelField, {0x00, 0x00, 0x00, 0x00}});
  }
  return out;
}

PatchCase documentedCase(int line, int id, int tf) {
  const auto& p = testing::documented::patches()[static_cast<std::size_t>(id)];
  return {line, id, tf, documentedWrites(id, tf != 0),
          p.prefix + (tf != 0 ? p.appliedSuffix : p.removedSuffix)};
}

const std::vector<PatchCase> patchCases = [] {
  std::vector<PatchCase> cases;
  for (int id = 0; id < static_cast<int>(testing::documented::patches().size()); ++id)
    for (int tf : {1, 0}) cases.push_back(documentedCase(__LINE__, id, tf));
  cases.push_back(documentedCase(__LINE__, 7, 5));  // any non-zero tf applies
  return cases;
}();

TEST(PatchTest, EachPatchWritesItsBytesInOrderAndReports) {
  for (const auto& c : patchCases) {
    SCOPED_TRACE("patch " + std::to_string(c.id) + " tf " + std::to_string(c.tf));
    World w;
    patch(w.session, c.id, c.tf);
    EXPECT_EQ(w.writes(), c.writes);
    for (const auto& call : w.game.writes) EXPECT_TRUE(call.succeeded);
    EXPECT_EQ(w.window.status(), c.status);
    w.expectHandlesClosed();
  }
}

TEST(PatchTest, IdsOutsideTheCatalogueDoNothing) {
  const int count = static_cast<int>(testing::documented::patches().size());
  for (int id : {-1, count, count + 1, 1000}) {
    SCOPED_TRACE(id);
    World w;
    w.window.setStatus("before");
    patch(w.session, id, 1);
    EXPECT_TRUE(w.game.writes.empty());
    EXPECT_EQ(w.window.status(), "before");
    EXPECT_EQ(w.game.handlesOpened, w.game.handlesClosed);
  }
}

// The documented address of a patch's write (its index in the patch's list),
// a byte into its pattern.
GameAddress documentedSite(int id, int tf, std::size_t write, GameAddress byte = 0) {
  return documentedWrites(id, tf != 0).at(write).address + byte;
}

// The first write of each patch is its gate: when it fails nothing more is
// written, not even the heat reset, and no success text appears.
struct GateCase {
  int line;
  int id;
  int tf;
  GameAddress gate;
};

const std::vector<GateCase> gateCases = {
    {__LINE__, 0, 1, documentedSite(0, 1, 0)},    {__LINE__, 1, 0, documentedSite(1, 0, 0)},
    {__LINE__, 1, 1, documentedSite(1, 1, 0)},    {__LINE__, 2, 1, documentedSite(2, 1, 0)},
    {__LINE__, 3, 1, documentedSite(3, 1, 0, 1)},  // any byte of the pattern
    {__LINE__, 4, 0, documentedSite(4, 0, 0)},    {__LINE__, 5, 1, documentedSite(5, 1, 0)},
    {__LINE__, 6, 1, documentedSite(6, 1, 0)},    {__LINE__, 7, 1, documentedSite(7, 1, 0)},
    {__LINE__, 8, 0, documentedSite(8, 0, 0)},    {__LINE__, 9, 1, documentedSite(9, 1, 0, 5)},
};

TEST(PatchTest, AFailedGateStopsThePatch) {
  for (const auto& c : gateCases) {
    SCOPED_TRACE("row at line " + std::to_string(c.line));
    World w;
    w.window.setText(TextBox::heat, "3.50");
    w.game.failWriteAt(c.gate);
    patch(w.session, c.id, c.tf);
    ASSERT_EQ(w.game.writes.size(), 1u);
    EXPECT_EQ(w.game.writes[0].address, documentedSite(c.id, c.tf, 0));
    EXPECT_FALSE(w.game.writes[0].succeeded);
    EXPECT_EQ(w.window.status(), couldntWrite);
    EXPECT_EQ(w.window.statusHistory.size(), 1u);
    EXPECT_EQ(w.window.text(TextBox::heat), "3.50");
    w.expectHandlesClosed();
  }
}

TEST(PatchTest, RemovingAmmoWithAFailedGateLeavesTheOtherSitesUntouched) {
  World w;
  w.game.failWriteAt(ammoAddress);
  patch(w.session, 1, 0);
  EXPECT_EQ(w.game.peek(ammoAddress2, 1), Bytes{0xCC});
  EXPECT_EQ(w.game.peek(grenadeAddress, 1), Bytes{0xCC});
  EXPECT_EQ(w.window.status(), couldntWrite);
}

// A write after the gate that fails is not reported as success, and the
// writes after it are still made in their order.
struct LaterCase {
  int line;
  int id;
  int tf;
  GameAddress failing;
};

const std::vector<LaterCase> laterCases = {
    {__LINE__, 0, 1, documentedSite(0, 1, 4)},     // the fifth crash fix
    {__LINE__, 0, 1, documentedSite(0, 1, 9)},     // the last
    {__LINE__, 1, 1, documentedSite(1, 1, 1)},
    {__LINE__, 1, 0, documentedSite(1, 0, 2)},
    {__LINE__, 2, 1, documentedSite(2, 1, 1, 3)},
    {__LINE__, 3, 0, documentedSite(3, 0, 1)},
    {__LINE__, 4, 1, documentedSite(4, 1, 1)},
    {__LINE__, 4, 0, documentedSite(4, 0, 2)},
    {__LINE__, 5, 1, documentedSite(5, 1, 1)},     // the entity's two bytes
    {__LINE__, 5, 0, documentedSite(5, 0, 2)},
    {__LINE__, 6, 0, documentedSite(6, 0, 1)},
    {__LINE__, 6, 1, documentedSite(6, 1, 4)},
};

TEST(PatchTest, AFailedLaterWriteEndsWithCouldntWrite) {
  for (const auto& c : laterCases) {
    SCOPED_TRACE("row at line " + std::to_string(c.line));
    World full;
    patch(full.session, c.id, c.tf);

    World w;
    w.game.failWriteAt(c.failing);
    patch(w.session, c.id, c.tf);
    EXPECT_EQ(w.writes(), full.writes());  // same calls, same order
    int failed = 0;
    for (const auto& call : w.game.writes) failed += call.succeeded ? 0 : 1;
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(w.window.status(), couldntWrite);
    w.expectHandlesClosed();
  }
}

TEST(PatchTest, UnreadableTimeRecordFailsLikeTheGate) {
  for (int id : {7, 8}) {
    for (int tf : {0, 1}) {
      SCOPED_TRACE(std::to_string(id) + "/" + std::to_string(tf));
      World w;
      w.game.failReadAt(timeAddress);
      patch(w.session, id, tf);
      EXPECT_TRUE(w.game.writes.empty());
      EXPECT_EQ(w.window.status(), couldntWrite);
      w.expectHandlesClosed();
    }
  }
}

TEST(PatchTest, UnreadablePlayerEntitySkipsOnlyTheCrosshairBytes) {
  World w;
  w.game.failReadAt(playerBlock + player_block::entity);
  patch(w.session, 5, 1);
  const auto& crosshair = testing::documented::patches()[5];
  EXPECT_EQ(w.writes(), std::vector<Write>{documentedWrites(5, true).front()});
  EXPECT_EQ(w.window.status(), crosshair.prefix + crosshair.appliedSuffix);
  EXPECT_EQ(w.game.peek(entity + 4, 2), (Bytes{0x77, 0x77}));
  w.expectHandlesClosed();
}

// The zero goes into the box in the user's format: a "0.0" that the box
// refused would leave the old heat there, and send it to the game.
TEST(PatchTest, ApplyingAntiHeatResetsTheHeatInEveryLocale) {
  const auto& antiHeat = testing::documented::antiHeat();
  for (const auto& locale : testing::allLocales()) {
    SCOPED_TRACE(locale.name);
    World w;
    w.session.numberFormat = locale.format;
    const std::string before = formatFixed(3.5f, locale.format);
    w.window.setText(TextBox::heat, before);
    ASSERT_EQ(w.window.text(TextBox::heat), before);
    patch(w.session, 6, 1);
    EXPECT_EQ(w.window.text(TextBox::heat), locale.format.decimalSeparator == "." ? "0.0" : "0,0");
    EXPECT_EQ(w.game.peekValue<float>(heatRecord + heat_record::level), 0.0f);
    EXPECT_EQ(w.game.peekValue<std::uint8_t>(heatRecord + heat_record::active), 0);
    EXPECT_EQ(w.window.status(), antiHeat.prefix + antiHeat.appliedSuffix);
    EXPECT_EQ(w.game.handlesOpened, 2);  // the heat edit opens its own
    EXPECT_EQ(w.game.handlesClosed, 2);
  }
}

// The heat reset belongs to applying Anti-Heat: when it does not land, the
// patch is not reported as made, though its code bytes are in the game.
TEST(PatchTest, ApplyingAntiHeatWhoseHeatResetFailsReportsIt) {
  const struct {
    int line;
    bool readFails;
    GameAddress failing;
  } cases[] = {
      {__LINE__, true, heatPointerAddress},
      {__LINE__, false, heatRecord + heat_record::active},
      {__LINE__, false, heatRecord + heat_record::level},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("row at line " + std::to_string(c.line));
    World w;
    if (c.readFails) w.game.failReadAt(c.failing);
    else w.game.failWriteAt(c.failing);
    patch(w.session, 6, 1);
    EXPECT_EQ(w.window.status(), couldntWrite);
    for (const auto& write : testing::documented::antiHeat().writes)
      EXPECT_EQ(w.game.peek(write.address, write.applied.size()), write.applied);
    w.expectHandlesClosed();
  }
}

TEST(PatchTest, RemovingAntiHeatLeavesTheHeatAlone) {
  World w;
  w.window.setText(TextBox::heat, "3.50");
  patch(w.session, 6, 0);
  EXPECT_EQ(w.window.text(TextBox::heat), "3.50");
  EXPECT_EQ(w.game.peekValue<float>(heatRecord + heat_record::level), 3.5f);
  EXPECT_EQ(w.game.peekValue<std::uint8_t>(heatRecord + heat_record::active), 1);
}

TEST(PatchTest, FailedOpenReportsCouldntWrite) {
  World w;
  w.game.refuseOpen();
  patch(w.session, 2, 1);
  EXPECT_EQ(w.window.status(), couldntWrite);
  ASSERT_EQ(w.game.writes.size(), 1u);
  EXPECT_EQ(w.game.writes[0].address, healthAddress);
}

}  // namespace
}  // namespace marrowkit
