// Systematic fault injection: every user action runs again and again, with
// the 1st, 2nd, ... n-th call on the game failing in turn (snapshots and
// opens count as calls), and then with every call from the n-th on failing
// (the game quits in the middle). Each action's calls, with the bytes of
// every write, and the texts it shows are typed below as the documents give
// them, together with what each call's failure changes; each run is held
// against that, and the properties every action keeps are checked on every
// run (support/trainer_rig.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/documented_world.h"
#include "support/trainer_rig.h"
#include "support/world_records.h"

namespace marrowkit {
namespace {

using testing::Access;
using testing::AccessKind;
using testing::Act;
using testing::Action;
using testing::Bytes;
using testing::FakeGame;
using testing::TrainerRig;
namespace documented = testing::documented;
using documented::hexBytes;

using testing::entity;
using testing::firstLink;
using testing::heatRecord;
using testing::playerBlock;
using testing::timeRecord;
constexpr ProcessId gamePid = 1234;

// A game in the world, as the game's addresses lay it out. Health,
// Anti-Heat, 200x Speed and Resist Explosions are applied, the rest is not,
// so that the actions go both ways.
FakeGame documentedGame() {
  FakeGame game = testing::documentedGameInTheWorld({17.9f, {2, 6, 9}, false});
  game.pokeValue<std::int32_t>(playerBlock + documented::weaponParts, 3);
  game.pokeValue<std::int32_t>(playerBlock + documented::armorParts, 2);
  return game;
}

// ---------------------------------------------------------------- the calls

// One call on the game as the documents have the action make it.
struct Call {
  AccessKind kind;
  GameAddress address = 0;
  Bytes bytes = {};
  bool fails = false;
};

Call snapshot() { return {AccessKind::snapshot}; }
Call open() { return {AccessKind::open, gamePid}; }
Call read(GameAddress a) { return {AccessKind::read, a}; }
Call write(GameAddress a, const char* bytes) { return {AccessKind::write, a, hexBytes(bytes)}; }
Call failing(Call c) {
  c.fails = true;
  return c;
}

using Texts = std::vector<std::string>;
const std::string couldnt = "COULDN'T WRITE TO MEMORY!";
constexpr int allTheRest = -1;

// What the failure of one call changes, against the clean run.
struct IfItFails {
  int skip = 0;                 // how many of the clean run's later calls are not made (allTheRest: none is)
  std::vector<Call> instead{};  // the calls made in their place, first
  std::optional<Texts> texts{};  // the status texts of the action; none: those of the clean run
  std::optional<int> exitCode{};
  std::optional<std::string> errorBox{};
};

struct Step {
  Call call;
  IfItFails ifItFails{};
};
using Script = std::vector<Step>;

Script operator+(Script a, const Script& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// ------------------------------------------------------------ the fragments

// An operation that opens the game: when its open fails, the calls it then
// makes fail as well.
Step openFor(std::vector<Call> failingCalls, int skip, Texts texts) {
  for (Call& c : failingCalls) c.fails = true;
  return {open(), {skip, failingCalls, texts}};
}

// A patch of fixed code sites: the gate write first, which ends the patch
// when it fails; a later write that fails is reported when the patch ends.
Script codePatch(std::vector<Call> writes) {
  Script s = {openFor({writes[0]}, allTheRest, {couldnt})};
  s.push_back({writes[0], {allTheRest, {}, Texts{couldnt}}});
  for (std::size_t i = 1; i < writes.size(); ++i) s.push_back({writes[i], {0, {}, Texts{couldnt}}});
  return s;
}

// A patch's writes of fixed code sites, as the documented tables list them.
std::vector<Call> codeWrites(int id, bool apply) {
  std::vector<Call> calls;
  for (const documented::PatchStep& w : documented::patches().at(static_cast<std::size_t>(id)).writes)
    if (w.base == documented::Base::fixed)
      calls.push_back({AccessKind::write, w.address, apply || w.removed.empty() ? w.applied : w.removed});
  return calls;
}
Script codePatch(int id, bool apply) { return codePatch(codeWrites(id, apply)); }

// Where the read-back probes an item of the trainer list.
GameAddress probeOf(int index) { return documented::findItem(CheckedList::trainer, index)->probe; }

// The read-back's reads in their order; a pointer that cannot be read skips
// the reads through it. Nothing is reported.
Script readBack() {
  using namespace documented;
  return {
      {read(probeOf(0))}, {read(probeOf(1))}, {read(probeOf(2))}, {read(probeOf(3))}, {read(probeOf(4))},
      {read(probeOf(5))}, {read(playerBlock + weaponParts)}, {read(playerBlock + armorParts)},
      {read(playerBlock + vehicleParts)}, {read(playerBlock + money)}, {read(playerBlock + chaos)},
      {read(heatCell), {1}}, {read(heatRecord + heatLevelField)}, {read(timeCell), {3}},
      {read(timeRecord + runningField)}, {read(timeRecord + speedField)}, {read(timeRecord + hourField)},
      {read(probeOf(6))},
  };
}
// The read-back on a handle that did not open: every read fails, and none
// follows a pointer.
std::vector<Call> readBackOnAFailedOpen() {
  std::vector<Call> calls;
  using namespace documented;
  for (GameAddress a : {probeOf(0), probeOf(1), probeOf(2), probeOf(3), probeOf(4), probeOf(5),
                        playerBlock + weaponParts, playerBlock + armorParts, playerBlock + vehicleParts,
                        playerBlock + money, playerBlock + chaos, heatCell, timeCell, probeOf(6)})
    calls.push_back(failing(read(a)));
  return calls;
}

const std::vector<Call> antiHeatOff = codeWrites(6, false);
const std::vector<Call> antiHeatOn = codeWrites(6, true);

// Applying Anti-Heat: its five writes, then the heat reset to 0.0 with its
// own open, whose "Heat edited!" the patch's text replaces.
Script antiHeatApplied() {
  Script s = {openFor({antiHeatOn[0]}, allTheRest, {couldnt}), {antiHeatOn[0], {allTheRest, {}, Texts{couldnt}}}};
  for (std::size_t i = 1; i < antiHeatOn.size(); ++i)
    s.push_back({antiHeatOn[i], {0, {}, Texts{"Heat edited!", couldnt}}});
  return s + Script{
                 openFor({read(documented::heatCell)}, 3, {couldnt, couldnt}),
                 {read(documented::heatCell), {2, {}, Texts{couldnt, couldnt}}},
                 {write(heatRecord + documented::heatActiveField, "00"), {0, {}, Texts{couldnt, couldnt}}},
                 {write(heatRecord + documented::heatLevelField, "00 00 00 00"), {0, {}, Texts{couldnt, couldnt}}},
             };
}

// Invisible Crosshair: the entity's pointer first; without it the two
// entity bytes are left out and the patch holds all the same.
const Bytes& bytesOf(const documented::PatchStep& step, bool apply) {
  return apply || step.removed.empty() ? step.applied : step.removed;
}

// Invisible Crosshair: the entity's pointer, then the aim site (its gate) and
// the entity's two bytes.
Script crosshair(bool apply) {
  const std::vector<documented::PatchStep>& w = documented::patches().at(5).writes;
  const Call aim{AccessKind::write, w[0].address, bytesOf(w[0], apply)};
  return {
      openFor({read(playerBlock + documented::entityLink), aim}, allTheRest, {couldnt}),
      {read(playerBlock + documented::entityLink), {allTheRest, {aim}}},
      {aim, {allTheRest, {}, Texts{couldnt}}},
      {{AccessKind::write, entity + w[1].address, bytesOf(w[1], apply)}, {0, {}, Texts{couldnt}}},
      {{AccessKind::write, entity + w[2].address, bytesOf(w[2], apply)}, {0, {}, Texts{couldnt}}},
  };
}

// A patch of the time record: its pointer, then the one write.
Script timePatch(int id, bool apply) {
  const documented::PatchStep& w = documented::patches().at(static_cast<std::size_t>(id)).writes.at(0);
  return {
      openFor({read(documented::timeCell)}, allTheRest, {couldnt}),
      {read(documented::timeCell), {allTheRest, {}, Texts{couldnt}}},
      {{AccessKind::write, timeRecord + w.address, bytesOf(w, apply)}, {allTheRest, {}, Texts{couldnt}}},
  };
}

// An integer of the player block.
Script editorWrite(GameAddress field, const char* bytes) {
  return {openFor({write(field, bytes)}, allTheRest, {couldnt}), {write(field, bytes), {0, {}, Texts{couldnt}}}};
}

// The heat with Anti-Heat left alone: its record's pointer, the active byte,
// then the level.
Script heatWrite(const char* active, const char* level) {
  return {
      openFor({read(documented::heatCell)}, allTheRest, {couldnt}),
      {read(documented::heatCell), {allTheRest, {}, Texts{couldnt}}},
      {write(heatRecord + documented::heatActiveField, active), {0, {}, Texts{couldnt}}},
      {write(heatRecord + documented::heatLevelField, level), {0, {}, Texts{couldnt}}},
  };
}

// A positive heat while Anti-Heat is marked: the heat record's pointer, the
// removal of Anti-Heat with its own open, then the active byte and the level.
// When the removal's gate fails, the game keeps Anti-Heat and the edit ends
// there; without the pointer, Anti-Heat still goes and nothing is written.
Script heatRemovingAntiHeat() {
  std::vector<Call> removal = {open()};
  removal.insert(removal.end(), antiHeatOff.begin(), antiHeatOff.end());
  std::vector<Call> withoutPointer = {failing(read(documented::heatCell))};
  withoutPointer.insert(withoutPointer.end(), removal.begin(), removal.end());
  const Texts removedOnly = {"Heat enabled!", couldnt};
  Script s = {
      {open(), {allTheRest, withoutPointer, removedOnly}},
      {read(documented::heatCell), {allTheRest, removal, removedOnly}},
      openFor({antiHeatOff[0]}, allTheRest, {couldnt}),
      {antiHeatOff[0], {allTheRest, {}, Texts{couldnt}}},
  };
  for (std::size_t i = 1; i < antiHeatOff.size(); ++i) s.push_back({antiHeatOff[i], {0, {}, Texts{couldnt, couldnt}}});
  s.push_back({write(heatRecord + documented::heatActiveField, "01"), {0, {}, removedOnly}});
  s.push_back({write(heatRecord + documented::heatLevelField, "00 00 20 40"), {0, {}, removedOnly}});
  return s;
}

// The hour, from a preset or a slider.
Script hourWrite(const char* bytes) {
  return {
      openFor({read(documented::timeCell)}, allTheRest, {couldnt}),
      {read(documented::timeCell), {allTheRest, {}, Texts{couldnt}}},
      {write(timeRecord + documented::hourField, bytes), {0, {}, Texts{couldnt}}},
  };
}

// A spawn: the money first, then the request, its flag last; a write of the
// request that fails ends it, and a vehicle id that landed is taken back.
Script spawnOf(const char* vehicleId, const char* kind, const char* object) {
  const std::vector<Call> takeBack =
      std::string(vehicleId) == "FF FF FF FF" ? std::vector<Call>{} : std::vector<Call>{write(0x011FE000, "FF")};
  const Texts failed = {"Money edited!", couldnt};
  return {
      openFor({write(playerBlock + documented::money, "FF E0 F5 05")}, 1, {couldnt}),
      {write(playerBlock + documented::money, "FF E0 F5 05"), {0, {}, Texts{couldnt}}},
      openFor({write(0x011FE000, vehicleId)}, allTheRest, failed),
      {write(0x011FE000, vehicleId), {allTheRest, {}, failed}},
      {write(0x01196F08, kind), {allTheRest, takeBack, failed}},
      {write(0x01196F04, object), {allTheRest, takeBack, failed}},
      {write(0x01196F00, "01"), {allTheRest, takeBack, failed}},
  };
}

// A timer tick: the game is looked for first; when it is not found, the
// trainer ends with nothing more.
Script tick() { return {{snapshot(), {allTheRest, {}, Texts{}, 25}}}; }

const std::string notFound = "Player block was not found! Are you sure you are in-game? \n ";

Script startUp() {
  const Texts hello = {"JustCause2: 1234"};
  auto texts = [](const char* fixes, const char* first, const char* second, const char* third) {
    return Texts{"JustCause2: 1234", fixes, first, second, third};
  };
  const char* fixed = "Known crashes fixed.";
  const char* one = "1st injection complete!!";
  const char* two = "2nd injection complete!!";
  const char* three = "3rd injection complete!!";
  Script s = {
      {snapshot(), {allTheRest, {}, Texts{"JustCause2: 0"}, 5,
                    "Game not running, or process \"JustCause2.exe\" not accessible."}},
      {open(), {allTheRest, {}, hello, 4, "Process JustCause2.exe couldn't be opened for memory reading."}},
      {read(documented::playerStaticPointer), {allTheRest, {}, hello, 6, notFound + "Memory couldn't be read @ static pointer"}},
      {read(firstLink + documented::playerBlockLink),
       {allTheRest, {}, hello, 6, notFound + "Memory couldn't be read @ 2103570"}},
  };
  // The crash fixes: the first is the gate.
  const std::vector<Call> fixes = codeWrites(0, true);
  const int laterFixes = static_cast<int>(fixes.size()) - 1;
  s.push_back(openFor({fixes[0]}, laterFixes + 1, texts(couldnt.c_str(), one, two, three)));
  s.push_back({fixes[0], {laterFixes, {}, texts(couldnt.c_str(), one, two, three)}});
  for (std::size_t i = 1; i < fixes.size(); ++i)
    s.push_back({fixes[i], {0, {}, texts(couldnt.c_str(), one, two, three)}});
  s = s + readBack();
  const Texts firstFails = texts(fixed, "1st injection fail! 4B", two, three);
  const Texts secondFails = texts(fixed, one, "2nd injection fail! 2B", three);
  const Texts thirdFails = texts(fixed, one, two, "3rd injection fail!43");
  return s + Script{
                 {{AccessKind::write, 0x01196E75, documented::injections()[0].routine}, {1, {}, firstFails}},
                 {write(0x0067DB0D, "E9 63 93 B1 00 90"), {0, {}, firstFails}},
                 {{AccessKind::write, 0x011FD5C1, documented::injections()[1].routine}, {2, {}, secondFails}},
                 {write(0x011FE000, "FF"), {1, {}, secondFails}},
                 {write(0x007DB0C1, "E9 FB 24 A2 00 90"), {0, {}, secondFails}},
                 {{AccessKind::write, 0x011FF000, documented::injections()[2].routine}, {1, {}, thirdFails}},
                 {write(0x0058CA85, "E9 76 25 C7 00"), {0, {}, thirdFails}},
             };
}

Script reactivation() {
  return tick() + Script{{open(), {allTheRest, readBackOnAFailedOpen(), Texts{"Updated values."}}}} + readBack();
}

// ------------------------------------------------------------ the rows

struct Row {
  int line;
  Action action;
  Script script;
  Texts texts;                 // the status texts of the clean run
  std::string text = {};       // typed into the action's box first, when there is one
  std::vector<Action> first{};  // done cleanly before the action
  std::vector<std::pair<TextBox, std::string>> boxes{};  // box texts after the clean run
};

Action click(int item) { return {Act::click, item}; }
Action button(TextBox box) { return {Act::button, 0, box}; }
Action hotkey(int event) { return {Act::hotkey, event}; }

// The list items, the first click going the way the documented game makes
// it go (Infinite Health, Anti-Heat, 200x Speed and Resist Explosions are
// applied), a second click going back.
Script healthOff() { return codePatch(2, false); }
Script healthOn() { return codePatch(2, true); }
Script ammoOn() { return codePatch(1, true); }
Script ammoOff() { return codePatch(1, false); }
Script ropeOn() { return codePatch(3, true); }
Script ropeOff() { return codePatch(3, false); }
Script multiropesOn() { return codePatch(4, true); }
Script multiropesOff() { return codePatch(4, false); }
Script resistOff() { return codePatch(9, false); }
Script resistOn() { return codePatch(9, true); }

const Row rows[] = {
    {__LINE__, {Act::startUp}, startUp(),
     {"JustCause2: 1234", "Known crashes fixed.", "1st injection complete!!", "2nd injection complete!!",
      "3rd injection complete!!"}},
    {__LINE__, {Act::reactivate}, reactivation(), {"Updated values."}},

    {__LINE__, click(0), healthOff(), {"Health unpatched!"}},
    {__LINE__, click(0), healthOn(), {"Health patched!"}, "", {click(0)}},
    {__LINE__, click(1), ammoOn(), {"Ammo patched!"}},
    {__LINE__, click(1), ammoOff(), {"Ammo unpatched!"}, "", {click(1)}},
    {__LINE__, click(2), ropeOn(), {"Rope patched!"}},
    {__LINE__, click(2), ropeOff(), {"Rope unpatched!"}, "", {click(2)}},
    {__LINE__, click(3), multiropesOn(), {"Multiropes active!"}},
    {__LINE__, click(3), multiropesOff(), {"Multiropes deactivated!"}, "", {click(3)}},
    {__LINE__, click(4), crosshair(true), {"Crosshair disabled!"}},
    {__LINE__, click(4), crosshair(false), {"Crosshair enabled!"}, "", {click(4)}},
    {__LINE__, click(5), codePatch(antiHeatOff), {"Heat enabled!"}},
    {__LINE__, click(5), antiHeatApplied(), {"Heat edited!", "Heat disabled!"}, "", {click(5)},
     {{TextBox::heat, "0.0"}}},
    {__LINE__, click(6), resistOff(), {"Juggernaut disabled!"}},
    {__LINE__, click(6), resistOn(), {"Juggernaut enabled!"}, "", {click(6)}},
    {__LINE__, click(7), timePatch(7, true), {"Time frozen!"}},
    {__LINE__, click(7), timePatch(7, false), {"Time unfrozen!"}, "", {click(7)}},
    {__LINE__, click(8), timePatch(8, false), {"200x time of day disabled!"}},
    {__LINE__, click(8), timePatch(8, true), {"200x time of day enabled!"}, "", {click(8)}},

    {__LINE__, button(TextBox::money), editorWrite(playerBlock + documented::money, "39 30 00 00"), {"Money edited!"}, "12345"},
    {__LINE__, button(TextBox::money), editorWrite(playerBlock + documented::money, "00 00 00 00"), {"Money edited!"}, "", {},
     {{TextBox::money, "0"}}},
    {__LINE__, button(TextBox::chaos), editorWrite(playerBlock + documented::chaos, "FD FF FF FF"), {"Chaos edited!"}, "-3"},
    {__LINE__, button(TextBox::weapon), editorWrite(playerBlock + documented::weaponParts, "28 00 00 00"), {"Weapon parts edited!"}, "40"},
    {__LINE__, button(TextBox::vehicle), editorWrite(playerBlock + documented::vehicleParts, "09 00 00 00"), {"Vehicle parts edited!"}, "9"},
    {__LINE__, button(TextBox::armor), editorWrite(playerBlock + documented::armorParts, "04 00 00 00"), {"Armor parts edited!"}, "9", {},
     {{TextBox::armor, "4"}}},
    // A positive heat takes Anti-Heat out first; when the removal's gate
    // fails, the game keeps it and the edit ends there.
    {__LINE__, button(TextBox::heat), heatRemovingAntiHeat(), {"Heat enabled!", "Heat edited!"}, "2.5"},
    {__LINE__, button(TextBox::heat), heatWrite("01", "00 00 20 40"), {"Heat edited!"}, "2.5", {click(5)}},
    {__LINE__, button(TextBox::heat), heatWrite("00", "00 00 80 BF"), {"Heat edited!"}, "-1"},
    {__LINE__, button(TextBox::heat), heatWrite("00", "00 00 00 00"), {"Heat edited!"}, "", {},
     {{TextBox::heat, "0.0"}}},

    {__LINE__, {Act::preset, 6}, hourWrite("00 00 C0 40"), {"Time of Day changed to: 6 hours!"}},
    {__LINE__, {Act::preset, 12}, hourWrite("00 00 40 41"), {"Time of Day changed to: 12 hours!"}},
    {__LINE__, {Act::preset, 18}, hourWrite("00 00 90 41"), {"Time of Day changed to: 18 hours!"}},
    {__LINE__, {Act::preset, 24}, hourWrite("00 00 C0 41"), {"Time of Day changed to: 24 hours!"}},
    {__LINE__, {Act::hourSlider, 0}, hourWrite("00 00 00 00"), {"Time of Day changed to: 0 hours!"}},
    {__LINE__, {Act::lightingSlider, 25000}, hourWrite("00 50 C3 46"), {"Experimental lighting at: 25000"}},

    {__LINE__, {Act::spawnButton, 1}, spawnOf("22 00 00 00", "01 00 00 00", "00 00 00 00"), {"Money edited!"}, "car34"},
    {__LINE__, {Act::spawnButton, 2}, spawnOf("23 00 00 00", "01 00 00 00", "00 00 00 00"), {"Money edited!"}, "car35"},
    {__LINE__, {Act::spawnButton, 3}, spawnOf("24 00 00 00", "01 00 00 00", "00 00 00 00"), {"Money edited!"}, "car36"},
    {__LINE__, {Act::spawnButton, 4}, spawnOf("FF FF FF FF", "00 00 00 00", "01 00 00 00"), {"Money edited!"}, "obj01"},
    {__LINE__, {Act::spawnButton, 5}, spawnOf("FF FF FF FF", "00 00 00 00", "02 00 00 00"), {"Money edited!"}, "obj02"},
    {__LINE__, {Act::spawnButton, 6}, spawnOf("FF FF FF FF", "00 00 00 00", "03 00 00 00"), {"Money edited!"}, "obj03"},
    {__LINE__, {Act::spawnButton, 7}, spawnOf("FF FF FF FF", "00 00 00 00", "04 00 00 00"), {"Money edited!"}, "obj04"},
    {__LINE__, {Act::spawnButton, 8}, spawnOf("FF FF FF FF", "00 00 00 00", "05 00 00 00"), {"Money edited!"}, "obj05"},
    {__LINE__, {Act::spawnButton, 9}, spawnOf("FF FF FF FF", "01 00 00 00", "00 00 00 00"), {"Money edited!"}, "nothing"},

    // Each hotkey event does what its control does, after the tick's look for the game.
    {__LINE__, hotkey(0), tick() + healthOff(), {"Health unpatched!"}},
    {__LINE__, hotkey(1), tick() + ammoOn(), {"Ammo patched!"}},
    {__LINE__, hotkey(2), tick() + ropeOn(), {"Rope patched!"}},
    {__LINE__, hotkey(3), tick() + multiropesOn(), {"Multiropes active!"}},
    {__LINE__, hotkey(4), tick() + crosshair(true), {"Crosshair disabled!"}},
    {__LINE__, hotkey(5), tick() + codePatch(antiHeatOff), {"Heat enabled!"}},
    {__LINE__, hotkey(6), tick() + resistOff(), {"Juggernaut disabled!"}},
    {__LINE__, hotkey(7), tick() + timePatch(7, true), {"Time frozen!"}},
    {__LINE__, hotkey(8), tick() + timePatch(8, false), {"200x time of day disabled!"}},
    {__LINE__, hotkey(9), tick() + hourWrite("00 00 C0 40"), {"Time of Day changed to: 6 hours!"}},
    {__LINE__, hotkey(10), tick() + hourWrite("00 00 40 41"), {"Time of Day changed to: 12 hours!"}},
    {__LINE__, hotkey(11), tick() + hourWrite("00 00 90 41"), {"Time of Day changed to: 18 hours!"}},
    {__LINE__, hotkey(12), tick() + hourWrite("00 00 C0 41"), {"Time of Day changed to: 24 hours!"}},
    {__LINE__, hotkey(13), tick() + spawnOf("22 00 00 00", "01 00 00 00", "00 00 00 00"), {"Money edited!"}},
    {__LINE__, hotkey(14), tick() + spawnOf("23 00 00 00", "01 00 00 00", "00 00 00 00"), {"Money edited!"}},
    {__LINE__, hotkey(15), tick() + spawnOf("24 00 00 00", "01 00 00 00", "00 00 00 00"), {"Money edited!"}},
    {__LINE__, hotkey(16), tick() + spawnOf("FF FF FF FF", "00 00 00 00", "01 00 00 00"), {"Money edited!"}},
    {__LINE__, hotkey(17), tick() + spawnOf("FF FF FF FF", "00 00 00 00", "02 00 00 00"), {"Money edited!"}},
    {__LINE__, hotkey(18), tick() + spawnOf("FF FF FF FF", "00 00 00 00", "03 00 00 00"), {"Money edited!"}},
    {__LINE__, hotkey(19), tick() + spawnOf("FF FF FF FF", "00 00 00 00", "04 00 00 00"), {"Money edited!"}},
    {__LINE__, hotkey(20), tick() + spawnOf("FF FF FF FF", "00 00 00 00", "05 00 00 00"), {"Money edited!"}},
    {__LINE__, hotkey(21), tick() + spawnOf("FF FF FF FF", "00 00 00 00", "06 00 00 00"), {"Money edited!"}},
};

// ------------------------------------------------------------ the runs

// The trainer as it stands after a clean start-up, with the texts a user
// has put into the boxes.
void prepare(TrainerRig& rig, const Row& row) {
  if (row.action.act == Act::startUp) return;
  rig.perform({Act::startUp});
  const char* texts[] = {"car34", "car35", "car36", "obj01", "obj02", "obj03", "obj04", "obj05", "obj06"};
  for (int n = 1; n <= 9; ++n) rig.perform({Act::type, 0, spawnBox(n), texts[n - 1]});
  for (const Action& a : row.first) rig.perform(a);
  if (row.action.act == Act::button) rig.perform({Act::type, 0, row.action.box, row.text});
  if (row.action.act == Act::spawnButton) rig.perform({Act::type, 0, spawnBox(row.action.arg), row.text});
}

struct Expected {
  std::vector<Call> calls;
  Texts texts;
  std::vector<int> exitCodes;
  std::vector<std::string> errorBoxes;
};

// The run with only call k failing (k = 0: none).
Expected expectedWith(const Row& row, std::size_t k) {
  Expected e;
  e.texts = row.texts;
  for (std::size_t i = 0; i < row.script.size(); ++i) {
    if (i + 1 != k) {
      e.calls.push_back(row.script[i].call);
      continue;
    }
    const IfItFails& f = row.script[i].ifItFails;
    e.calls.push_back(failing(row.script[i].call));
    e.calls.insert(e.calls.end(), f.instead.begin(), f.instead.end());
    if (f.texts) e.texts = *f.texts;
    if (f.exitCode) e.exitCodes = {*f.exitCode};
    if (f.errorBox) e.errorBoxes = {*f.errorBox};
    if (f.skip == allTheRest) break;
    i += static_cast<std::size_t>(f.skip);
  }
  return e;
}

std::string describe(const std::vector<Call>& calls) {
  std::vector<Access> log;
  for (const Call& c : calls) log.push_back({c.kind, c.address, c.bytes.size(), !c.fails, c.bytes});
  return TrainerRig::describe(log);
}

bool sameCall(const Access& a, const Call& c) {
  return a.kind == c.kind && a.address == c.address && a.succeeded == !c.fails &&
         (a.kind != AccessKind::write || a.bytes == c.bytes);
}

// A failed injection's text carries addresses in the trainer's own memory:
// it matches by its length and two addresses that length apart.
bool sameText(const std::string& shown, const std::string& expected) {
  for (const testing::InjectionFailure& f : testing::injectionFailures)
    if (expected == std::string(f.prefix) + std::string(f.length)) return testing::isInjectionFailure(shown, f);
  return shown == expected;
}

std::vector<std::string> differences(const TrainerRig& rig, const Expected& e) {
  std::vector<std::string> found;
  const std::vector<Access> calls = rig.callsOfLastAction();
  bool same = calls.size() == e.calls.size();
  for (std::size_t i = 0; same && i < calls.size(); ++i) same = sameCall(calls[i], e.calls[i]);
  if (!same) {
    std::string where;
    for (std::size_t i = 0; i < std::min(calls.size(), e.calls.size()); ++i) {
      if (sameCall(calls[i], e.calls[i])) continue;
      where = ", first apart at call " + std::to_string(i + 1);
      break;
    }
    found.push_back("calls " + rig.callsText() + ", expected " + describe(e.calls) + where);
  }
  const Texts shown = rig.statusesOfLastAction();
  bool sameTexts = shown.size() == e.texts.size();
  for (std::size_t i = 0; sameTexts && i < shown.size(); ++i) sameTexts = sameText(shown[i], e.texts[i]);
  if (!sameTexts) {
    std::string both = "status texts";
    for (const std::string& t : shown) both += " \"" + t + "\"";
    both += ", expected";
    for (const std::string& t : e.texts) both += " \"" + t + "\"";
    found.push_back(both);
  }
  if (rig.exitCodesOfLastAction() != e.exitCodes) found.push_back("exit codes");
  if (rig.errorBoxesOfLastAction() != e.errorBoxes) found.push_back("error boxes");
  return found;
}

std::string report(const std::vector<std::string>& problems) {
  std::string out;
  for (const std::string& p : problems) out += "\n  " + p;
  return out;
}

TEST(FaultInjectionTest, EachActionMakesItsDocumentedCallsAndShowsItsTexts) {
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << "row at line " << row.line);
    TrainerRig rig(documentedGame());
    prepare(rig, row);
    rig.perform(row.action);
    std::vector<std::string> problems = differences(rig, expectedWith(row, 0));
    for (const std::string& p : rig.brokenProperties()) problems.push_back(p);
    for (const auto& [box, text] : row.boxes)
      if (rig.window.text(box) != text) problems.push_back("box text \"" + rig.window.text(box) + "\"");
    EXPECT_TRUE(problems.empty()) << report(problems);
  }
}

TEST(FaultInjectionTest, EachCallFailingAloneChangesWhatTheDocumentsSay) {
  for (const Row& row : rows) {
    for (std::size_t k = 1; k <= row.script.size(); ++k) {
      TrainerRig rig(documentedGame());
      prepare(rig, row);
      rig.failCalls([k](std::size_t n) { return n == k; });
      rig.perform(row.action);
      std::vector<std::string> problems = differences(rig, expectedWith(row, k));
      for (const std::string& p : rig.brokenProperties()) problems.push_back(p);
      for (const std::string& p : rig.marksAfterANewReadBack()) problems.push_back(p);
      if (problems.empty()) continue;
      ADD_FAILURE_AT(__FILE__, row.line) << "only call " << k << " failing:" << report(problems);
      break;  // one report per row
    }
  }
}

// The game quits in the middle: every call from the k-th on fails. What
// came before stands as in the clean run, and the properties hold.
TEST(FaultInjectionTest, EveryCallFailingFromSomeCallOnKeepsTheProperties) {
  for (const Row& row : rows) {
    const std::vector<Call> clean = expectedWith(row, 0).calls;
    for (std::size_t k = 1; k <= clean.size(); ++k) {
      TrainerRig rig(documentedGame());
      prepare(rig, row);
      rig.failCalls([k](std::size_t n) { return n >= k; });
      rig.perform(row.action);
      std::vector<std::string> problems;
      const std::vector<Access> calls = rig.callsOfLastAction();
      for (std::size_t i = 0; i + 1 < k && i < calls.size(); ++i)
        if (!sameCall(calls[i], clean[i])) problems.push_back("call " + std::to_string(i + 1) + " is not the clean run's");
      for (std::size_t i = k - 1; i < calls.size(); ++i)
        if (calls[i].succeeded) problems.push_back("call " + std::to_string(i + 1) + " succeeded");
      for (const std::string& p : rig.brokenProperties()) problems.push_back(p);
      for (const std::string& p : rig.marksAfterANewReadBack()) problems.push_back(p);
      if (problems.empty()) continue;
      ADD_FAILURE_AT(__FILE__, row.line) << "every call from call " << k << " failing:" << report(problems);
      break;
    }
  }
}

}  // namespace
}  // namespace marrowkit
