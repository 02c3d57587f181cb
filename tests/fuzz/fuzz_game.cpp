// The read-back, the value editor, the patches, time of day, spawning, the
// hotkeys and the start-up against a game whose memory, and whose failing
// calls, come from the fuzzer. After every action the program must keep the
// properties every action keeps (support/trainer_rig.h): every write one the
// documents name, a routine whole before its jump, a request's flag last, no
// write after a failure that ends its operation, no success text after a
// failed write, only texts it can produce in the status line, marks that
// show the game.
//
// The input: a description of the game (what is mapped, the state of each
// patch site, the pointer cells, the player's values), then actions, each an
// opcode byte with its operands. Bytes past the end read as zero. With
// FUZZ_GAME_TRACE set, each action and what the status line then says is
// printed, to follow an input by eye.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "support/trainer_rig.h"
#include "support/world_records.h"

namespace {

using namespace marrowkit;
using namespace marrowkit::testing;

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool done() const { return at_ >= size_; }
  std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  std::uint32_t u32() {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= std::uint32_t(byte()) << (8 * i);
    return v;
  }
  std::string text(std::size_t maxLength) {
    const std::size_t length = byte() % (maxLength + 1);
    std::string out;
    for (std::size_t i = 0; i < length && !done(); ++i) out += static_cast<char>(byte());
    return out;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

constexpr GameAddress neverMapped = 0x10;

const NumberFormat formats[] = {
    {"+", "-", ".", ","},     // en-US
    {"+", "-", ",", "."},     // de-DE
    {"+", "-", ",", "\xA0"},  // fr-FR, ru-RU, pl-PL, sv-SE, cs-CZ
    {"+", "-", ".", "'"},     // de-CH
};

// A pointer cell: the record it should name, nothing, a page that is not
// there, or any value at all.
void pointerCell(FakeGame& game, Input& in, GameAddress cell, GameAddress record) {
  switch (in.byte() % 4) {
    case 0: game.pokeValue<std::uint32_t>(cell, record); break;
    case 1: game.pokeValue<std::uint32_t>(cell, 0); break;
    case 2: game.pokeValue<std::uint32_t>(cell, neverMapped); break;
    default: game.pokeValue<std::uint32_t>(cell, in.u32()); break;
  }
}

FakeGame gameFrom(Input& in) {
  FakeGame game;
  const std::uint8_t unmapped = in.byte();  // a set bit leaves that part out
  auto mapped = [&](int bit) { return (unmapped & (1u << bit)) == 0; };

  if (mapped(0)) {
    game.pokeValue<std::uint32_t>(documented::playerStaticPointer, firstLink);
    pointerCell(game, in, firstLink + documented::playerBlockLink, playerBlock);
  }
  if (mapped(1)) {
    game.map(playerBlock, 0x400, 0);
    for (GameAddress field : {documented::weaponParts, documented::armorParts, documented::vehicleParts, documented::money, documented::chaos})
      game.pokeValue<std::uint32_t>(playerBlock + field, in.u32());
    pointerCell(game, in, playerBlock + documented::entityLink, entity);
  }
  if (mapped(2)) game.map(entity, 0x50, in.byte());
  if (mapped(3)) {
    pointerCell(game, in, documented::timeCell, timeRecord);
    game.map(timeRecord, 0x30, 0);
    game.pokeValue<std::uint32_t>(timeRecord + documented::hourField, in.u32());
    game.pokeValue<float>(timeRecord + documented::speedField, in.byte() % 2 ? 200.0f : 1.0f);
    game.pokeValue<std::uint8_t>(timeRecord + documented::runningField, in.byte() % 3);
  }
  if (mapped(4)) {
    pointerCell(game, in, documented::heatCell, heatRecord);
    game.map(heatRecord, 0x40, 0);
    game.pokeValue<std::uint8_t>(heatRecord + documented::heatActiveField, in.byte());
    game.pokeValue<std::uint32_t>(heatRecord + documented::heatLevelField, in.u32());
  }
  if (mapped(5)) {
    game.map(documented::spawnRequest, 12, 0);
    game.pokeValue<std::uint32_t>(documented::vehicleSlot, in.u32());
  }
  if (mapped(6)) {
    for (const documented::Injection& step : documented::injections()) {
      game.map(step.cave, step.routine.size(), 0);
      game.map(step.hook, step.jump.size(), 0xCC);
    }
  }
  if (mapped(7)) {
    // Each patch's code sites: removed, applied, or something else.
    for (const documented::Patch& p : documented::patches()) {
      const std::uint8_t state = in.byte() % 3;
      for (const documented::PatchStep& w : p.writes) {
        if (w.base != documented::Base::fixed) continue;
        const Bytes& form = state == 1 || w.removed.empty() ? w.applied : w.removed;
        game.poke(w.address, state == 2 ? Bytes(form.size(), 0xCC) : form);
      }
    }
  }
  return game;
}

// Addresses whose bytes the game may change between two actions.
const GameAddress changingPlaces[] = {
    0x7250ED, 0x527631, 0x74CEFD, 0x793CF3, 0x6B30C4, 0x51566B, 0x783F3B,
    documented::timeCell, documented::heatCell, timeRecord + documented::hourField, timeRecord + documented::speedField,
    timeRecord + documented::runningField, heatRecord + documented::heatLevelField, playerBlock + documented::money,
    playerBlock + documented::entityLink, documented::vehicleSlot,
};

std::string describe(const Action& a) {
  return "action " + std::to_string(static_cast<int>(a.act)) + " arg " + std::to_string(a.arg) + " box " +
         std::to_string(static_cast<int>(a.box)) + " text " + marrowkit::fuzz::escaped(a.text);
}

bool tracing() {
  static const bool on = std::getenv("FUZZ_GAME_TRACE") != nullptr;
  return on;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in(data, size);
  TrainerRig rig(gameFrom(in));
  const NumberFormat& format = formats[in.byte() % std::size(formats)];
  rig.trainer.session().numberFormat = format;
  // As after a start-up: the game's id and the player block are known.
  rig.trainer.session().gamePid = 1234;
  rig.trainer.session().playerBlockAddress = playerBlock;

  for (int step = 0; step < 64 && !in.done() && rig.lifetime.codes.empty(); ++step) {
    const std::uint8_t op = in.byte();
    Action action{Act::type};
    switch (op % 14) {
      case 0: action = {Act::startUp}; break;
      case 1: action = {Act::reactivate}; break;
      case 2: action = {Act::click, in.byte() % listItemCount()}; break;
      case 3: action = {Act::button, 0, static_cast<TextBox>(in.byte() % 6)}; break;
      case 4: action = {Act::type, 0, static_cast<TextBox>(in.byte() % textBoxCount), in.text(12)}; break;
      case 5: action = {Act::preset, 6 * (1 + in.byte() % 4)}; break;
      case 6: action = {Act::hourSlider, in.byte() % 25}; break;
      case 7: action = {Act::lightingSlider, 25 + static_cast<int>((in.byte() | in.byte() << 8) % 24976)}; break;
      case 8: action = {Act::spawnButton, 1 + in.byte() % 9}; break;
      case 9: action = {Act::hotkey, in.byte() % keyEventCount}; break;
      case 10: {
        // The calls of the next action that fail: a mask of the first 64, and
        // every call from some call on.
        std::uint64_t mask = 0;
        for (int i = 0; i < 8; ++i) mask |= std::uint64_t(in.byte()) << (8 * i);
        const std::size_t from = in.byte();
        rig.failCalls([mask, from](std::size_t n) {
          return (n <= 64 && (mask >> (n - 1)) & 1) || (from != 0 && n >= from);
        });
        continue;
      }
      case 11: {
        // The game changes between two actions.
        const GameAddress at = changingPlaces[in.byte() % std::size(changingPlaces)];
        const std::uint32_t value = in.u32();
        const std::size_t width = 1 + in.byte() % 4;
        Bytes bytes(width);
        std::memcpy(bytes.data(), &value, width);
        if (rig.game.mapped(at, width)) rig.game.poke(at, bytes);
        continue;
      }
      case 12:
        rig.game.refuseOpen(!rig.game.refusesOpen());
        continue;
      default: {
        // A mark that no longer shows the game, as after the game changed.
        const int item = in.byte() % 9;
        const bool mark = !rig.window.checked(listOfItem(item), indexOfItem(item));
        rig.window.mirrorMark(listOfItem(item), indexOfItem(item), mark);
        continue;
      }
    }
    rig.perform(action);
    rig.stopFailing();
    if (tracing()) {
      std::fprintf(stderr, "%2d %s -> \"%s\"\n   calls%s\n", step, describe(action).c_str(),
                   rig.window.status().c_str(), rig.callsText().c_str());
    }
    const std::string where = "step " + std::to_string(step) + ", " + describe(action) + ": ";
    for (const std::string& broken : rig.brokenProperties())
      marrowkit::fuzz::propertyFailed(__FILE__, __LINE__, "every action keeps its properties", where + broken);
  }
  return 0;
}
