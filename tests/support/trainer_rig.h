// The program's trainer on a fake game, driven by user actions, with the
// properties that every action must keep checked on the call log it leaves:
// a routine is whole in its cave (and its slot marked empty) before the jump
// to it; a hook or a code pattern is one write; a spawn request's flag comes
// after its kind, object number and vehicle id; no write follows a failure
// that ends its operation; no success text follows a failed write; every
// write is one that the documents name; handles close; marks show the game.
// No test framework is used here, so that the unit tests and the fuzz targets
// share it; each check returns what it found.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/layout.h"
#include "app/trainer.h"
#include "app/window_events.h"
#include "hotkeys/keys.h"
#include "hotkeys/polling.h"
#include "support/documented_game.h"
#include "support/fake_input.h"
#include "support/fake_lifetime.h"
#include "support/fake_config_files.h"
#include "support/fake_game.h"
#include "support/fake_window.h"
#include "support/status_texts.h"

namespace marrowkit::testing {

// A user action.
enum class Act {
  startUp,         // the start-up with its read-back and injections
  reactivate,      // the window lost activation and gets it back: the read-back
  click,           // a click on a list item: arg 0..6 the first list, 7..8 the second
  button,          // an Editor button, of `box`
  preset,          // "Dawn" .. "Night": arg the hour
  hourSlider,      // trackBar1 moved by the user to arg
  lightingSlider,  // trackBar2 moved by the user to arg
  spawnButton,     // the "Spawn" button of spawn box arg
  hotkey,          // the key of event arg pressed while the game is in front
  type,            // `text` typed into `box`: no game access at all
};

struct Action {
  Act act;
  int arg = 0;
  TextBox box = TextBox::money;
  std::string text;
};

inline constexpr int firstHotkey = 0x41;  // event e is bound to the key 0x41 + e

inline CheckedList listOfItem(int item) { return item < 7 ? CheckedList::trainer : CheckedList::time; }
inline int indexOfItem(int item) { return item < 7 ? item : item - 7; }

// The window's button beside a box, and the preset button of an hour, as the
// documents place them; what a click on one does is the program's.
inline int buttonOf(TextBox box) {
  switch (box) {
    case TextBox::money: return control_id::button1;
    case TextBox::chaos: return control_id::button2;
    case TextBox::weapon: return control_id::button3;
    case TextBox::vehicle: return control_id::button4;
    case TextBox::armor: return control_id::button5;
    case TextBox::heat: return control_id::button6;
    default: return control_id::spawnButton1 + static_cast<int>(box) - static_cast<int>(TextBox::spawn1);
  }
}
inline int presetButton(int hour) { return control_id::button8 + hour / 6 - 1; }

class TrainerRig {
 public:
  explicit TrainerRig(FakeGame initial) : game(std::move(initial)) {
    Session& s = trainer.session();
    window.onTextChanged = [&s](TextBox box) { textChanged(s, layout::controlOf(box)); };
    keyBinds = keybinds();
    curTime = 0.0;
    sounds = true;
  }
  TrainerRig(const TrainerRig&) = delete;
  TrainerRig& operator=(const TrainerRig&) = delete;

  // Calls from the n-th on (counted from the start of the next action) fail
  // as `fails` says.
  void failCalls(std::function<bool(std::size_t n)> fails) {
    const std::size_t base = game.accesses.size();
    game.failCall = [fails, base](std::size_t n) { return fails(n - base); };
  }
  void stopFailing() { game.failCall = nullptr; }

  void perform(const Action& a) {
    actionStart_ = game.accesses.size();
    statusStart_ = window.statusHistory.size();
    boxesStart_ = window.errorBoxes.size();
    exitsStart_ = lifetime.codes.size();
    marksBefore_ = marks(window);
    probesBefore_.clear();
    for (const documented::Item& item : documented::items()) probesBefore_.push_back(probe(item));
    last_ = a;
    records_ = {};
    records_.block = trainer.session().playerBlockAddress;
    records_.entity = pointerAt(records_.block + documented::entityLink);
    records_.time = pointerAt(documented::timeCell);
    records_.heat = pointerAt(documented::heatCell);
    switch (a.act) {
      case Act::startUp:
        trainer.InitHook();
        break;
      case Act::reactivate:
        trainer.deactivatedChanged();
        trainer.activatedChanged();
        break;
      case Act::click:
        markClicked(trainer.session(), listOfItem(a.arg), indexOfItem(a.arg));
        break;
      case Act::button:
        buttonClicked(trainer.session(), buttonOf(a.box));
        break;
      case Act::preset:
        buttonClicked(trainer.session(), presetButton(a.arg));
        break;
      case Act::hourSlider:
      case Act::lightingSlider:
        sliderMoved(trainer.session(),
                    a.act == Act::lightingSlider ? control_id::trackBar2 : control_id::trackBar1,
                    SliderMove::thumbTrack, a.arg);
        break;
      case Act::spawnButton:
        buttonClicked(trainer.session(), buttonOf(spawnBox(a.arg)));
        break;
      case Act::hotkey:
        keyBinds = keybinds();
        keyBinds.keys[a.arg].keyCode = firstHotkey + a.arg;
        keyboard.down = {firstHotkey + a.arg};
        trainer.TimerEventProcessor();
        keyboard.down.clear();
        break;
      case Act::type:
        window.setText(a.box, a.text);
        break;
    }
  }

  // What the last action did: its calls on the game, the texts it showed in
  // the status line, its error boxes and its exit codes.
  std::vector<Access> callsOfLastAction() const {
    return {game.accesses.begin() + static_cast<long>(actionStart_), game.accesses.end()};
  }
  std::vector<std::string> statusesOfLastAction() const {
    return {window.statusHistory.begin() + static_cast<long>(statusStart_), window.statusHistory.end()};
  }
  std::vector<std::string> errorBoxesOfLastAction() const {
    return {window.errorBoxes.begin() + static_cast<long>(boxesStart_), window.errorBoxes.end()};
  }
  std::vector<int> exitCodesOfLastAction() const {
    return {lifetime.codes.begin() + static_cast<long>(exitsStart_), lifetime.codes.end()};
  }
  // The calls of the last action, to read: s, o, r or w, the address, ! when it failed.
  std::string callsText() const { return describe(callsOfLastAction()); }

  static std::string describe(const std::vector<Access>& calls) {
    std::string out;
    for (std::size_t i = 0; i < calls.size() && i < 48; ++i) {
      const char kinds[] = {'s', 'o', 'r', 'w'};
      char one[40];
      std::snprintf(one, sizeof one, " %c%X%s", kinds[static_cast<int>(calls[i].kind)], calls[i].address,
                    calls[i].succeeded ? "" : "!");
      out += one;
    }
    return "[" + out + " ]";
  }

  // ---------------------------------------------------------------- checks

  // The properties every action keeps.
  std::vector<std::string> brokenProperties() const {
    std::vector<std::string> found;
    if (game.handlesOpened != game.handlesClosed) found.push_back("a game handle was left open");
    for (std::size_t i = statusStart_; i < window.statusHistory.size(); ++i)
      if (!isProducibleStatus(window.statusHistory[i]))
        found.push_back("status \"" + window.statusHistory[i] + "\" is no text of the program");
    checkNothingAfterAStop(found);
    checkRoutinesWholeBeforeTheirJumps(found);
    checkRequestFlagLast(found);
    checkEveryWriteIsDocumented(found);
    checkNoSuccessAfterAFailure(found);
    checkMarksShowTheGame(found);
    return found;
  }

  // A clean read-back afterwards puts every mark right: the marks that no
  // longer show the game, if any.
  std::vector<std::string> marksAfterANewReadBack() {
    if (!lifetime.codes.empty()) return {};  // the trainer has ended
    stopFailing();
    trainer.deactivatedChanged();
    trainer.activatedChanged();
    std::vector<std::string> found;
    for (const documented::Item& item : documented::items()) {
      const auto applied = probe(item);
      if (applied && window.checked(item.list, item.index) != *applied)
        found.push_back("after a new read-back, the mark of item " + std::to_string(flatIndex(item)) +
                        " does not show the game");
    }
    return found;
  }

  FakeGame game;
  FakeProcesses processes{game};
  FakeWindow window;
  FakeKeyboard keyboard;
  GameInFront desktop;
  FakeSound sound;
  FakeLifetime lifetime;
  FakeConfigFiles configFiles = emptyConfigFolder();
  Trainer trainer{processes, window, keyboard, desktop, sound, lifetime, configFiles};

 private:
  static std::vector<bool> marks(const FakeWindow& w) {
    std::vector<bool> out(w.trainerMarks.begin(), w.trainerMarks.end());
    out.insert(out.end(), w.timeMarks.begin(), w.timeMarks.end());
    return out;
  }
  static std::size_t flatIndex(const documented::Item& item) {
    return static_cast<std::size_t>(item.list == CheckedList::trainer ? item.index : item.index + 7);
  }
  static std::string hex(GameAddress a) {
    char text[16];
    std::snprintf(text, sizeof text, "%X", a);
    return text;
  }

  std::optional<GameAddress> pointerAt(GameAddress cell) const {
    if (!game.mapped(cell, 4)) return std::nullopt;
    return game.peekValue<std::uint32_t>(cell);
  }

  // Whether the game shows the item's patch applied, or nothing when its
  // probe cannot be read.
  std::optional<bool> probe(const documented::Item& item) const {
    GameAddress at = item.probe;
    if (item.base == documented::Base::timeRecord) {
      const auto record = pointerAt(documented::timeCell);
      if (!record) return std::nullopt;
      at += *record;
    }
    if (!game.mapped(at, item.marked.size())) return std::nullopt;
    return game.peek(at, item.marked.size()) == item.marked;
  }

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
    const Action& a = last_;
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
        if (const auto first = pointerAt(playerStaticPointer))
          stops.push_back({AccessKind::read, *first + playerBlockLink, {}});
        break;
      }
      case Act::click:
        patchStops(findItem(listOfItem(a.arg), indexOfItem(a.arg))->patchId);
        break;
      case Act::hotkey:
        if (a.arg <= superspeeddaytime) patchStops(findItem(listOfItem(a.arg), indexOfItem(a.arg))->patchId);
        else if (a.arg <= daytimenight) timeStops();
        else spawnStops();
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

  std::vector<Access> calls() const { return callsOfLastAction(); }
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
            found.push_back("a write at " + hex(later.address) + " follows the failed call at " +
                            hex(failed.address));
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
          found.push_back("the hook at " + hex(step.hook) + " is written in part or with other bytes");
        if (!routineWhole) found.push_back("the jump at " + hex(step.hook) + " is written before its routine is whole");
        if (!slotEmpty) found.push_back("the jump at " + hex(step.hook) + " is written before its slot is marked empty");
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
          if (!landed.count(cell)) found.push_back("the request flag is written before the cell at " + hex(cell));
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
      for (const PatchWrite& w : p.writes)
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
    GameAddress block = records_.block;
    if (last_.act == Act::startUp) {
      const auto first = pointerAt(playerStaticPointer);
      block = first ? pointerAt(*first + playerBlockLink).value_or(0) : 0;
    }
    for (const EditorField& f : editorFields) places.push_back({block + f.offset, {}, 4});
    if (records_.entity) {
      places.push_back({*records_.entity + 0x04, {{0x00}, {0x01}}, 1});
      places.push_back({*records_.entity + 0x05, {{0x01}}, 1});
    }
    if (const auto record = records_.time) {
      places.push_back({*record + hourField, {}, 4});
      places.push_back({*record + speedField, {{0x00, 0x00, 0x48, 0x43}, {0x00, 0x00, 0x80, 0x3F}}, 4});
      places.push_back({*record + runningField, {{0x00}, {0x01}}, 1});
    }
    std::optional<std::uint8_t> heatActive;
    if (const auto record = records_.heat) {
      places.push_back({*record + heatActiveField, {{0x00}, {0x01}}, 1});
      places.push_back({*record + heatLevelField, {}, 4});
    }
    for (const Access& a : calls()) {
      if (a.kind != AccessKind::write) continue;
      bool named = false;
      for (const Place& p : places)
        named = named || (a.address == p.address && a.bytes.size() == p.width &&
                          (p.forms.empty() || std::find(p.forms.begin(), p.forms.end(), a.bytes) != p.forms.end()));
      if (!named) found.push_back("the write at " + hex(a.address) + " of " + std::to_string(a.bytes.size()) +
                                  " bytes is none that the documents name");
      // The heat's active byte goes with the level written after it: 1 above 0.
      const bool editsTheHeat = (last_.act == Act::button && last_.box == TextBox::heat) ||
                                ((last_.act == Act::click || last_.act == Act::hotkey) && last_.arg == 5);
      const auto record = records_.heat;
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
    if (last_.act == Act::reactivate) return;  // "Updated values." whatever could be read
    if (!lifetime.codes.empty()) return;       // the trainer has ended: its box or nothing
    bool failed = false;
    const auto stops = stopsOfLastAction();
    const documented::Injection& third = documented::injections()[2];
    for (const Access& call : calls()) {
      if (call.succeeded) continue;
      if (last_.act == Act::startUp) {
        failed = failed || (call.kind == AccessKind::write && (call.address == third.cave || call.address == third.hook));
        continue;
      }
      if (call.kind == AccessKind::write) failed = true;
      for (const Stop& stop : stops)
        failed = failed || (stop.kind == call.kind && stop.kind != AccessKind::open && stop.address == call.address);
    }
    if (!failed) return;
    const std::string now = window.status();
    if (now != documented::couldntWriteText && !isInjectionFailure(now, injectionFailures[2]))
      found.push_back("\"" + now + "\" follows a failed write");
  }

  // Every mark that showed the game still shows it, but the one the user
  // just clicked (it takes its new state whatever became of the patch) and
  // those whose probe failed (they stay as they were); after a read-back,
  // every mark whose probe could be read shows the game.
  void checkMarksShowTheGame(std::vector<std::string>& found) const {
    if (!lifetime.codes.empty()) return;  // the trainer has ended
    const std::vector<bool> now = marks(window);
    int clicked = -1;
    if (last_.act == Act::click || (last_.act == Act::hotkey && last_.arg < 9)) clicked = last_.arg;
    const bool readBack = last_.act == Act::startUp || last_.act == Act::reactivate;
    for (const documented::Item& item : documented::items()) {
      const std::size_t flat = flatIndex(item);
      const std::string which = "the mark of item " + std::to_string(flat);
      if (static_cast<int>(flat) == clicked) {
        if (now[flat] == marksBefore_[flat]) found.push_back(which + " did not follow the click");
        continue;
      }
      if (probeFailed(item)) {
        if (now[flat] != marksBefore_[flat]) found.push_back(which + " changed though its probe failed");
        continue;
      }
      const bool showedTheGame = probesBefore_[flat] && *probesBefore_[flat] == marksBefore_[flat];
      if (!readBack && !showedTheGame) continue;
      const auto applied = probe(item);
      if (applied && now[flat] != *applied) found.push_back(which + " does not show the game");
    }
  }

  bool probeFailed(const documented::Item& item) const {
    const auto record = pointerAt(documented::timeCell);
    for (const Access& call : calls()) {
      if (call.kind != AccessKind::read || call.succeeded) continue;
      if (item.base == documented::Base::fixed && call.address == item.probe) return true;
      if (item.base == documented::Base::timeRecord &&
          (call.address == documented::timeCell || (record && call.address == *record + item.probe)))
        return true;
    }
    return false;
  }

  std::size_t actionStart_ = 0;
  std::size_t statusStart_ = 0;
  std::size_t boxesStart_ = 0;
  std::size_t exitsStart_ = 0;
  std::vector<bool> marksBefore_;
  std::vector<std::optional<bool>> probesBefore_;  // by item, as the game stood before the action
  Action last_{Act::type};
  struct Records {
    GameAddress block = 0;
    std::optional<GameAddress> entity, time, heat;
  } records_;
};

}  // namespace marrowkit::testing
