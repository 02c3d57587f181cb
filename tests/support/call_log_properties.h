// The properties every user action keeps, checked on the call log that it
// leaves on the fake game: a routine is whole in its cave (and its slot marked
// empty) before the jump to it; a hook or a code pattern is one write; a spawn
// request's flag comes after its kind, object number and vehicle id; no write
// follows a failure that ends its operation; no success text follows a failed
// write; every write is one that the documents name; handles close; marks
// show the game. No test framework is used here, so that the unit tests and
// the fuzz targets share it; each check returns what it found.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "hotkeys/events.h"
#include "support/documented_events.h"
#include "support/documented_game.h"
#include "support/fake_game.h"
#include "support/fake_lifetime.h"
#include "support/fake_window.h"
#include "support/status_texts.h"
#include "support/user_actions.h"

namespace marrowkit::testing {

inline std::optional<GameAddress> pointerAt(const FakeGame& game, GameAddress cell) {
  if (!game.mapped(cell, 4)) return std::nullopt;
  return game.peekValue<std::uint32_t>(cell);
}

// Whether the game shows the item's patch applied, or nothing when its
// probe cannot be read.
inline std::optional<bool> probe(const FakeGame& game, const documented::Item& item) {
  GameAddress at = item.probe;
  if (item.base == documented::Base::timeRecord) {
    const auto record = pointerAt(game, documented::timeCell);
    if (!record) return std::nullopt;
    at += *record;
  }
  if (!game.mapped(at, item.marked.size())) return std::nullopt;
  return game.peek(at, item.marked.size()) == item.marked;
}

// The marks of the list items, in the order of documented::items().
inline std::vector<bool> marks(const FakeWindow& window) {
  std::vector<bool> out;
  for (const documented::Item& item : documented::items()) out.push_back(window.checked(item.list, item.index));
  return out;
}

inline std::string hexAddress(GameAddress a) {
  char text[16];
  std::snprintf(text, sizeof text, "%X", a);
  return text;
}

// What the driver noted as an action began.
struct ActionStart {
  Action action{Act::type};
  std::size_t firstCall = 0;    // in the game's call log
  std::size_t firstStatus = 0;  // in the window's status history
  std::vector<bool> marks;                  // by item, before the action
  std::vector<std::optional<bool>> probes;  // by item, as the game stood before the action
  // The records as the pointers named them when the action began.
  struct Records {
    GameAddress block = 0;
    std::optional<GameAddress> entity, time, heat;
  } records;
};

class CallLogProperties {
 public:
  CallLogProperties(const FakeGame& game, const FakeWindow& window, const FakeLifetime& lifetime,
                    const ActionStart& start)
      : game_(game), window_(window), lifetime_(lifetime), start_(start) {}

  // The properties that the action broke, if any.
  std::vector<std::string> broken() const {
    std::vector<std::string> found;
    if (game_.handlesOpened != game_.handlesClosed) found.push_back("a game handle was left open");
    for (std::size_t i = start_.firstStatus; i < window_.statusHistory.size(); ++i)
      if (!isProducibleStatus(window_.statusHistory[i]))
        found.push_back("status \"" + window_.statusHistory[i] + "\" is no text of the program");
    checkNothingAfterAStop(found);
    checkRoutinesWholeBeforeTheirJumps(found);
    checkRequestFlagLast(found);
    checkEveryWriteIsDocumented(found);
    checkNoSuccessAfterAFailure(found);
    checkMarksShowTheGame(found);
    return found;
  }

 private:
  // A failed call that ends its operation, and the writes that may still follow.
  struct Stop {
    AccessKind kind;
    GameAddress address;
    std::vector<GameAddress> mayFollow;
  };

  // The stops of the last action, as the documents have them: a patch's gate
  // and the pointer it needs; the time record's pointer; the heat record's
  // pointer, after which only the Anti-Heat removal may write; each request
  // cell of a spawn (the vehicle id may be taken back); at start-up the
  // snapshot, the open and the player block chain.
  std::vector<Stop> stopsOfLastAction() const {
    using namespace documented;
    std::vector<Stop> stops;
    stops.push_back({AccessKind::snapshot, 0, {}});  // the game is gone, or was never found
    auto patchStops = [&](int id) {
      const Patch& p = patches()[static_cast<std::size_t>(id)];
      if (p.writes[0].base == Base::timeRecord) stops.push_back({AccessKind::read, timeCell, {}});
      if (p.resetsHeat) stops.push_back({AccessKind::read, heatCell, {}});  // the heat reset's record
      if (p.writes[0].base == Base::fixed) stops.push_back({AccessKind::write, p.writes[0].address, {}});
    };
    auto timeStops = [&] { stops.push_back({AccessKind::read, timeCell, {}}); };
    auto spawnStops = [&] {
      for (GameAddress cell : {vehicleSlot, spawnKind, spawnObject, spawnRequest})
        stops.push_back({AccessKind::write, cell, {vehicleSlot}});
    };
    const Action& a = start_.action;
    switch (a.act) {
      case Act::startUp: {
        // The crash fixes stop at their gate; the start-up goes on.
        std::vector<GameAddress> laterSteps;
        for (const Injection& step : injections()) {
          laterSteps.push_back(step.cave);
          laterSteps.push_back(step.hook);
          if (step.slot != 0) laterSteps.push_back(step.slot);
        }
        stops.push_back({AccessKind::write, patches()[0].writes[0].address, laterSteps});
        if (!calls().empty()) stops.push_back({AccessKind::open, firstOpenOfLastAction(), {}});
        stops.push_back({AccessKind::read, playerStaticPointer, {}});
        if (const auto first = pointerAt(game_, playerStaticPointer))
          stops.push_back({AccessKind::read, *first + playerBlockLink, {}});
        break;
      }
      case Act::click:
        patchStops(items()[a.arg].patchId);
        break;
      case Act::hotkey:
        switch (events[a.arg].drives) {
          case Drives::item: patchStops(items()[*itemOfAction(a)].patchId); break;
          case Drives::hour: timeStops(); break;
          case Drives::spawnBox: spawnStops(); break;
        }
        break;
      case Act::button:
        if (a.box == TextBox::heat) {
          std::vector<GameAddress> antiHeatWrites;
          for (const auto& w : documented::antiHeat().writes) antiHeatWrites.push_back(w.address);
          stops.push_back({AccessKind::read, heatCell, antiHeatWrites});
          // A refused removal of Anti-Heat ends the edit.
          stops.push_back({AccessKind::write, antiHeatWrites[0], {}});
        }
        break;
      case Act::preset:
      case Act::hourSlider:
      case Act::lightingSlider:
        timeStops();
        break;
      case Act::spawnButton:
        spawnStops();
        break;
      default:
        break;
    }
    return stops;
  }

  std::vector<Access> calls() const {
    return {game_.accesses.begin() + static_cast<long>(start_.firstCall), game_.accesses.end()};
  }
  GameAddress firstOpenOfLastAction() const {
    for (const Access& a : calls())
      if (a.kind == AccessKind::open) return a.address;
    return 0;
  }

  void checkNothingAfterAStop(std::vector<std::string>& found) const {
    const auto stops = stopsOfLastAction();
    const auto log = calls();
    for (std::size_t i = 0; i < log.size(); ++i) {
      const Access& failed = log[i];
      if (failed.succeeded) continue;
      for (const Stop& stop : stops) {
        if (stop.kind != failed.kind || stop.address != failed.address) continue;
        // A start-up open is the start-up's own only before the player block is known.
        if (stop.kind == AccessKind::open && i != firstOpenIndex(log)) continue;
        for (std::size_t j = i + 1; j < log.size(); ++j) {
          const Access& later = log[j];
          if (later.kind != AccessKind::write) continue;
          const bool allowed =
              std::find(stop.mayFollow.begin(), stop.mayFollow.end(), later.address) != stop.mayFollow.end();
          if (!allowed)
            found.push_back("a write at " + hexAddress(later.address) + " follows the failed call at " +
                            hexAddress(failed.address));
        }
      }
    }
  }
  static std::size_t firstOpenIndex(const std::vector<Access>& log) {
    for (std::size_t i = 0; i < log.size(); ++i)
      if (log[i].kind == AccessKind::open) return i;
    return log.size();
  }

  // The game may reach a hook at any moment: when the jump lands, its routine
  // must lie whole in its cave, and the vehicle slot must already be marked
  // empty; and the jump itself is one write, never a part of it.
  void checkRoutinesWholeBeforeTheirJumps(std::vector<std::string>& found) const {
    const auto log = calls();
    for (const documented::Injection& step : documented::injections()) {
      bool routineWhole = false, slotEmpty = step.slot == 0;
      for (const Access& a : log) {
        if (a.kind != AccessKind::write) continue;
        if (a.address == step.cave) routineWhole = a.succeeded && a.bytes == step.routine;
        if (step.slot != 0 && a.address == step.slot) slotEmpty = a.succeeded && !a.bytes.empty() && a.bytes[0] == 0xFF;
        const bool touchesHook = a.address < step.hook + step.jump.size() && step.hook < a.address + a.bytes.size();
        if (!touchesHook) continue;
        if (a.address != step.hook || a.bytes != step.jump)
          found.push_back("the hook at " + hexAddress(step.hook) + " is written in part or with other bytes");
        if (!routineWhole) found.push_back("the jump at " + hexAddress(step.hook) + " is written before its routine is whole");
        if (!slotEmpty) found.push_back("the jump at " + hexAddress(step.hook) + " is written before its slot is marked empty");
      }
    }
  }

  // The game acts on the request flag alone: when it is set, the kind, the
  // object number and the vehicle id of this request have all landed.
  void checkRequestFlagLast(std::vector<std::string>& found) const {
    std::set<GameAddress> landed;
    for (const Access& a : calls()) {
      if (a.kind != AccessKind::write) continue;
      if (a.address == documented::spawnRequest) {
        for (GameAddress cell : {documented::spawnKind, documented::spawnObject, documented::vehicleSlot})
          if (!landed.count(cell)) found.push_back("the request flag is written before the cell at " + hexAddress(cell));
        landed.clear();
      } else if (a.succeeded) {
        landed.insert(a.address);
      }
    }
  }

  // Every write lands where the documents put one, with bytes they name
  // where they name them: each pattern whole and at its own address.
  void checkEveryWriteIsDocumented(std::vector<std::string>& found) const {
    using namespace documented;
    struct Place {
      GameAddress address;
      std::vector<Bytes> forms;  // empty: any bytes of `width`
      std::size_t width;
    };
    std::vector<Place> places;
    for (const Patch& p : patches())
      for (const PatchStep& w : p.writes)
        if (w.base == Base::fixed) places.push_back({w.address, {w.applied, w.removed.empty() ? w.applied : w.removed}, w.applied.size()});
    for (const Injection& step : injections()) {
      places.push_back({step.cave, {step.routine}, step.routine.size()});
      places.push_back({step.hook, {step.jump}, step.jump.size()});
    }
    places.push_back({spawnRequest, {{0x01}}, 1});
    places.push_back({spawnObject, {}, 4});
    places.push_back({spawnKind, {{0, 0, 0, 0}, {1, 0, 0, 0}}, 4});
    places.push_back({vehicleSlot, {}, 4});
    places.push_back({vehicleSlot, {{0xFF}}, 1});
    // The records as they stood when the action began (the player block as
    // the start-up found it): the program reads its pointers during the action.
    GameAddress block = start_.records.block;
    if (start_.action.act == Act::startUp) {
      const auto first = pointerAt(game_, playerStaticPointer);
      block = first ? pointerAt(game_, *first + playerBlockLink).value_or(0) : 0;
    }
    for (const EditorField& f : editorFields) places.push_back({block + f.offset, {}, 4});
    if (start_.records.entity) {
      places.push_back({*start_.records.entity + 0x04, {{0x00}, {0x01}}, 1});
      places.push_back({*start_.records.entity + 0x05, {{0x01}}, 1});
    }
    if (const auto record = start_.records.time) {
      places.push_back({*record + hourField, {}, 4});
      places.push_back({*record + speedField, {{0x00, 0x00, 0x48, 0x43}, {0x00, 0x00, 0x80, 0x3F}}, 4});
      places.push_back({*record + runningField, {{0x00}, {0x01}}, 1});
    }
    std::optional<std::uint8_t> heatActive;
    const auto switched = itemOfAction(start_.action);
    if (const auto record = start_.records.heat) {
      places.push_back({*record + heatActiveField, {{0x00}, {0x01}}, 1});
      places.push_back({*record + heatLevelField, {}, 4});
    }
    for (const Access& a : calls()) {
      if (a.kind != AccessKind::write) continue;
      bool named = false;
      for (const Place& p : places)
        named = named || (a.address == p.address && a.bytes.size() == p.width &&
                          (p.forms.empty() || std::find(p.forms.begin(), p.forms.end(), a.bytes) != p.forms.end()));
      if (!named) found.push_back("the write at " + hexAddress(a.address) + " of " + std::to_string(a.bytes.size()) +
                                  " bytes is none that the documents name");
      // The heat's active byte goes with the level written after it: 1 above 0.
      const bool editsTheHeat = (start_.action.act == Act::button && start_.action.box == TextBox::heat) ||
                                (switched && documented::patches()[documented::items()[*switched].patchId].resetsHeat);
      const auto record = start_.records.heat;
      if (!record || !editsTheHeat) continue;
      if (a.address == *record + heatActiveField && a.bytes.size() == 1) heatActive = a.bytes[0];
      if (a.address == *record + heatLevelField && a.bytes.size() == 4) {
        float level = 0;
        std::memcpy(&level, a.bytes.data(), 4);
        if (!heatActive) found.push_back("the heat level is written before its active byte");
        else if (*heatActive != (level > 0.0f ? 1 : 0)) found.push_back("the heat's active byte does not match its level");
        heatActive.reset();
      }
    }
  }

  // A write that failed, or a stop, is never followed by a success text: the
  // status line then ends with the failure. At start-up, only the third
  // routine's writes stand behind the text that stays.
  void checkNoSuccessAfterAFailure(std::vector<std::string>& found) const {
    if (start_.action.act == Act::reactivate) return;  // "Updated values." whatever could be read
    if (!lifetime_.codes.empty()) return;       // the trainer has ended: its box or nothing
    bool failed = false;
    const auto stops = stopsOfLastAction();
    const documented::Injection& third = documented::injections()[2];
    for (const Access& call : calls()) {
      if (call.succeeded) continue;
      if (start_.action.act == Act::startUp) {
        failed = failed || (call.kind == AccessKind::write && (call.address == third.cave || call.address == third.hook));
        continue;
      }
      if (call.kind == AccessKind::write) failed = true;
      for (const Stop& stop : stops)
        failed = failed || (stop.kind == call.kind && stop.kind != AccessKind::open && stop.address == call.address);
    }
    if (!failed) return;
    const std::string now = window_.status();
    if (now != documented::couldntWriteText && !isInjectionFailure(now, injectionFailures[2]))
      found.push_back("\"" + now + "\" follows a failed write");
  }

  // Every mark that showed the game still shows it, but the one the user
  // just clicked (it takes its new state whatever became of the patch) and
  // those whose probe failed (they stay as they were); after a read-back,
  // every mark whose probe could be read shows the game.
  void checkMarksShowTheGame(std::vector<std::string>& found) const {
    if (!lifetime_.codes.empty()) return;  // the trainer has ended
    const std::vector<bool> now = marks(window_);
    const auto clicked = itemOfAction(start_.action);
    const bool readBack = start_.action.act == Act::startUp || start_.action.act == Act::reactivate;
    for (std::size_t flat = 0; flat < documented::items().size(); ++flat) {
      const documented::Item& item = documented::items()[flat];
      const std::string which = "the mark of item " + std::to_string(flat);
      if (flat == clicked) {
        if (now[flat] == start_.marks[flat]) found.push_back(which + " did not follow the click");
        continue;
      }
      if (probeFailed(item)) {
        if (now[flat] != start_.marks[flat]) found.push_back(which + " changed though its probe failed");
        continue;
      }
      const bool showedTheGame = start_.probes[flat] && *start_.probes[flat] == start_.marks[flat];
      if (!readBack && !showedTheGame) continue;
      const auto applied = probe(game_, item);
      if (applied && now[flat] != *applied) found.push_back(which + " does not show the game");
    }
  }

  bool probeFailed(const documented::Item& item) const {
    const auto record = pointerAt(game_, documented::timeCell);
    for (const Access& call : calls()) {
      if (call.kind != AccessKind::read || call.succeeded) continue;
      if (item.base == documented::Base::fixed && call.address == item.probe) return true;
      if (item.base == documented::Base::timeRecord &&
          (call.address == documented::timeCell || (record && call.address == *record + item.probe)))
        return true;
    }
    return false;
  }

  const FakeGame& game_;
  const FakeWindow& window_;
  const FakeLifetime& lifetime_;
  const ActionStart& start_;
};

}  // namespace marrowkit::testing
