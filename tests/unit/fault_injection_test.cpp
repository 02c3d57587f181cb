// Systematic fault injection: every user action runs again and again, with
// the 1st, 2nd, ... n-th call on the game failing in turn, and then with
// every call from the n-th on failing (the game quits in the middle), until
// the action runs clean. Each run is compared with an independent model of
// the trainer, and the properties every action keeps are checked: no write
// after a failure that ends its operation, no success text after a failed
// write, marks that show the game, every handle closed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "support/twin_trainer.h"

namespace marrowkit {
namespace {

using testing::Act;
using testing::Action;
using testing::Bytes;
using testing::FakeGame;
using testing::TwinTrainer;
namespace model = testing::model;

constexpr GameAddress firstLink = 0x02100000;
constexpr GameAddress playerBlock = 0x02000000;
constexpr GameAddress entity = 0x03000000;
constexpr GameAddress timeRecord = 0x04000000;
constexpr GameAddress heatRecord = 0x05000000;

// A game in the world, as the game's addresses lay it out. Health,
// Anti-Heat, 200x Speed and Resist Explosions are applied, the rest is not,
// so that the actions go both ways.
FakeGame documentedGame() {
  FakeGame game;
  game.pokeValue<std::uint32_t>(model::playerStaticPointer, firstLink);
  game.pokeValue<std::uint32_t>(firstLink + model::playerBlockLink, playerBlock);
  game.pokeValue<std::uint32_t>(playerBlock + model::entityLink, entity);
  game.pokeValue<std::int32_t>(playerBlock + model::weaponParts, 3);
  game.pokeValue<std::int32_t>(playerBlock + model::armorParts, 2);
  game.pokeValue<std::int32_t>(playerBlock + model::vehicleParts, 5);
  game.pokeValue<std::int32_t>(playerBlock + model::money, 1000);
  game.pokeValue<std::int32_t>(playerBlock + model::chaos, -7);
  game.map(entity, 0x50, 0x01);

  game.pokeValue<std::uint32_t>(model::timeCell, timeRecord);
  game.map(timeRecord, 0x30, 0);
  game.pokeValue<float>(timeRecord + model::hourField, 17.9f);
  game.pokeValue<float>(timeRecord + model::speedField, 200.0f);
  game.pokeValue<std::uint8_t>(timeRecord + model::runningField, 1);
  game.pokeValue<std::uint32_t>(model::heatCell, heatRecord);
  game.map(heatRecord, 0x40, 0);
  game.pokeValue<std::uint8_t>(heatRecord + model::heatActiveField, 1);
  game.pokeValue<float>(heatRecord + model::heatLevelField, 12.5f);

  const std::vector<int> applied = {2, 6, 9};
  for (std::size_t id = 0; id < model::patches().size(); ++id) {
    const bool on = std::find(applied.begin(), applied.end(), static_cast<int>(id)) != applied.end();
    for (const model::PatchWrite& w : model::patches()[id].writes) {
      if (w.base != model::Base::fixed) continue;
      game.poke(w.address, on || w.removed.empty() ? w.applied : w.removed);
      if (id == 0) game.poke(w.address, {0x74});  // the game's own byte before the fix
    }
  }

  for (const model::Injection& step : model::injections()) {
    game.map(step.cave, step.routine.size(), 0x00);
    game.map(step.hook, step.jump.size(), 0xCC);
  }
  game.map(model::spawnRequest, 12, 0);
  game.map(model::vehicleSlot, 4, 0xFF);
  return game;
}

struct Row {
  int line;
  Action action;
  std::string text = {};       // typed into the action's box first, when there is one
  std::vector<Action> first{};  // done cleanly before the action
};

Action click(int item) { return {Act::click, item}; }

// One row per action the user has: each list item clicked off and on, each
// Editor button, each preset and slider, each spawn button, each hotkey
// event, the start-up and the re-activation. Infinite Health, Anti-Heat,
// Resist Explosions and 200x Speed are applied in the game at the start, the
// other patches not; a second click, done cleanly first, turns the other way.
const Row rows[] = {
    {__LINE__, {Act::startUp}},
    {__LINE__, {Act::reactivate}},
    {__LINE__, click(0)},                    // Infinite Health off
    {__LINE__, click(0), "", {click(0)}},    // and on
    {__LINE__, click(1)},                    // Infinite Ammo on
    {__LINE__, click(1), "", {click(1)}},    // and off
    {__LINE__, click(2)},                    // Strong Rope on
    {__LINE__, click(2), "", {click(2)}},
    {__LINE__, click(3)},                    // Multiple Ropes on
    {__LINE__, click(3), "", {click(3)}},
    {__LINE__, click(4)},                    // Invisible Crosshair on
    {__LINE__, click(4), "", {click(4)}},
    {__LINE__, click(5)},                    // Anti-Heat off
    {__LINE__, click(5), "", {click(5)}},    // and on, which also resets the heat
    {__LINE__, click(6)},                    // Resist Explosions off
    {__LINE__, click(6), "", {click(6)}},
    {__LINE__, click(7)},                    // Freeze Time of Day on
    {__LINE__, click(7), "", {click(7)}},
    {__LINE__, click(8)},                    // 200x Speed off
    {__LINE__, click(8), "", {click(8)}},
    {__LINE__, {Act::button, 0, TextBox::money}, "12345"},
    {__LINE__, {Act::button, 0, TextBox::money}, ""},
    {__LINE__, {Act::button, 0, TextBox::chaos}, "-3"},
    {__LINE__, {Act::button, 0, TextBox::weapon}, "40"},
    {__LINE__, {Act::button, 0, TextBox::vehicle}, "9"},
    {__LINE__, {Act::button, 0, TextBox::armor}, "9"},
    {__LINE__, {Act::button, 0, TextBox::heat}, "2.5"},  // takes Anti-Heat out first
    {__LINE__, {Act::button, 0, TextBox::heat}, "-1"},
    {__LINE__, {Act::preset, 6}},
    {__LINE__, {Act::preset, 12}},
    {__LINE__, {Act::preset, 18}},
    {__LINE__, {Act::preset, 24}},
    {__LINE__, {Act::hourSlider, 0}},
    {__LINE__, {Act::lightingSlider, 25000}},
    {__LINE__, {Act::spawnButton, 1}, "car34"},
    {__LINE__, {Act::spawnButton, 2}, "car35"},
    {__LINE__, {Act::spawnButton, 3}, "car36"},
    {__LINE__, {Act::spawnButton, 4}, "obj01"},
    {__LINE__, {Act::spawnButton, 5}, "obj02"},
    {__LINE__, {Act::spawnButton, 6}, "obj03"},
    {__LINE__, {Act::spawnButton, 7}, "obj04"},
    {__LINE__, {Act::spawnButton, 8}, "obj05"},
    {__LINE__, {Act::spawnButton, 9}, "nothing"},
    {__LINE__, {Act::hotkey, 0}},  {__LINE__, {Act::hotkey, 1}},  {__LINE__, {Act::hotkey, 2}},
    {__LINE__, {Act::hotkey, 3}},  {__LINE__, {Act::hotkey, 4}},  {__LINE__, {Act::hotkey, 5}},
    {__LINE__, {Act::hotkey, 6}},  {__LINE__, {Act::hotkey, 7}},  {__LINE__, {Act::hotkey, 8}},
    {__LINE__, {Act::hotkey, 9}},  {__LINE__, {Act::hotkey, 10}}, {__LINE__, {Act::hotkey, 11}},
    {__LINE__, {Act::hotkey, 12}}, {__LINE__, {Act::hotkey, 13}}, {__LINE__, {Act::hotkey, 14}},
    {__LINE__, {Act::hotkey, 15}}, {__LINE__, {Act::hotkey, 16}}, {__LINE__, {Act::hotkey, 17}},
    {__LINE__, {Act::hotkey, 18}}, {__LINE__, {Act::hotkey, 19}}, {__LINE__, {Act::hotkey, 20}},
    {__LINE__, {Act::hotkey, 21}},
};

// The trainer as it stands after a clean start-up, with the texts a user
// has put into the boxes.
void prepare(TwinTrainer& twin, const Row& row) {
  if (row.action.act == Act::startUp) return;
  twin.perform({Act::startUp});
  for (int n = 1; n <= 9; ++n) {
    const char* texts[] = {"car34", "car35", "car36", "obj01", "obj02", "obj03", "obj04", "obj05", "obj06"};
    twin.perform({Act::type, 0, spawnBox(n), texts[n - 1]});
  }
  for (const Action& a : row.first) twin.perform(a);
  if (row.action.act == Act::button) twin.perform({Act::type, 0, row.action.box, row.text});
  if (row.action.act == Act::spawnButton) twin.perform({Act::type, 0, spawnBox(row.action.arg), row.text});
}

enum class Failing { oneCall, everyCallFromThere };

struct Outcome {
  std::size_t calls = 0;              // how many calls the action made
  std::vector<std::string> problems;  // what did not hold
};

// Runs the row's action with calls failing from call k as `mode` says.
Outcome runWithFailure(const Row& row, Failing mode, std::size_t k) {
  TwinTrainer twin(documentedGame());
  prepare(twin, row);
  Outcome run;
  for (const std::string& d : twin.differences()) run.problems.push_back("before the action: " + d);
  twin.failCalls([mode, k](std::size_t n) { return mode == Failing::oneCall ? n == k : n >= k; });
  twin.perform(row.action);
  run.calls = twin.callsOfLastAction();
  for (const std::string& d : twin.differences()) run.problems.push_back("program and model: " + d);
  for (const std::string& p : twin.brokenProperties()) run.problems.push_back(p);
  for (const std::string& p : twin.marksAfterANewReadBack()) run.problems.push_back(p);
  return run;
}

TEST(FaultInjectionTest, EveryActionWithEachCallFailingInTurn) {
  for (const Row& row : rows) {
    for (Failing mode : {Failing::oneCall, Failing::everyCallFromThere}) {
      std::size_t calls = 0;
      // k = calls + 1 fails nothing: that last run is the clean one.
      for (std::size_t k = 1; k == 1 || k <= calls + 1; ++k) {
        const Outcome run = runWithFailure(row, mode, k);
        calls = std::max(calls, run.calls);
        if (run.problems.empty()) continue;
        std::string report;
        for (const std::string& p : run.problems) report += "\n  " + p;
        ADD_FAILURE_AT(__FILE__, row.line) << (mode == Failing::oneCall ? "only call " : "every call from call ")
                                           << k << " failing:" << report;
        break;  // one report per row and mode
      }
      EXPECT_GT(calls, 0u) << "row at line " << row.line;
    }
  }
}

// The comparison finds a program that strays from the model: the same
// action run on a game with one byte different than the model's is noticed.
TEST(FaultInjectionTest, TheComparisonSeesADifference) {
  FakeGame game = documentedGame();
  TwinTrainer twin(game);
  twin.perform({Act::startUp});
  ASSERT_TRUE(twin.differences().empty());
  twin.modelGame.poke(0x527631, {0x00});  // Infinite Ammo applied in the model's game only
  twin.perform({Act::reactivate});
  EXPECT_FALSE(twin.differences().empty());
}

}  // namespace
}  // namespace marrowkit
