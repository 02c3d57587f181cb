// The program's trainer and an independent model of it, side by side on two
// copies of one fake game: the same user action runs on both, with the same
// game calls failing, and what each wrote, showed and marked is compared.
// Besides that comparison, the properties that every action must keep are
// checked on the program alone. No test framework is used here, so that the
// unit tests and the fuzz targets share it; each check returns what it found.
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

#include "app/trainer.h"
#include "hotkeys/keys.h"
#include "hotkeys/polling.h"
#include "patches/readback.h"
#include "support/fake_game.h"
#include "support/fake_window.h"
#include "support/status_texts.h"
#include "support/trainer_model.h"
#include "tools/editor.h"
#include "tools/spawn.h"
#include "tools/time_of_day.h"

namespace marrowkit::testing {

struct HeldKeys : Keyboard {
  bool keyPressed(int vk) override { return held.count(vk) != 0; }
  bool modifierDown(int vk) override { return held.count(vk) != 0; }
  std::set<int> held;
};

struct ForegroundTitle : Desktop {
  bool foregroundHasTitle(const wchar_t* title) override { return title == foreground; }
  std::wstring foreground = L"Just Cause 2";
};

struct SoundLog : SoundPlayer {
  void play(const char* name) override { played.emplace_back(name); }
  std::vector<std::string> played;
};

struct ExitLog : Lifetime {
  void exitProcess(int code) override { codes.push_back(code); }
  std::vector<int> codes;
};

// A user action, on either trainer.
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

// An empty config.ini: read at start-up, it binds nothing and turns no sound on.
// (A missing one would be written, or its defaults taken, and bind every key.)
inline constexpr char noConfigFile[] = "/dev/null";
inline constexpr int firstHotkey = 0x41;  // event e is bound to the key 0x41 + e

inline CheckedList listOfItem(int item) { return item < 7 ? CheckedList::trainer : CheckedList::time; }
inline int indexOfItem(int item) { return item < 7 ? item : item - 7; }

class TwinTrainer {
 public:
  explicit TwinTrainer(FakeGame initial) : game(initial), modelGame(std::move(initial)) {
    Session& s = trainer.session();
    window.onTextChanged = [&s](TextBox box) { checkValue(s, box); };
    window.onItemCheck = [&s](CheckedList list, int index, bool mark) {
      if (list == CheckedList::trainer) checkedListBox1_ItemCheck(s, index, mark);
      else checkedListBox2_ItemCheck(s, index, mark);
    };
    keyBinds = keybinds();
    curTime = 0.0;
    sounds = true;
    model.soundsOn = true;
  }
  TwinTrainer(const TwinTrainer&) = delete;
  TwinTrainer& operator=(const TwinTrainer&) = delete;

  // Calls from the n-th on (counted from the start of the next action) fail
  // as `fails` says, on both sides alike.
  void failCalls(std::function<bool(std::size_t n)> fails) {
    const std::size_t base = game.accesses.size();
    game.failCall = [fails, base](std::size_t n) { return fails(n - base); };
    const std::size_t modelBase = modelGame.accesses.size();
    modelGame.failCall = [fails, modelBase](std::size_t n) { return fails(n - modelBase); };
  }
  void stopFailing() {
    game.failCall = nullptr;
    modelGame.failCall = nullptr;
  }

  void perform(const Action& a) {
    actionStart_ = game.accesses.size();
    statusStart_ = window.statusHistory.size();
    marksBefore_ = marks(window);
    probesBefore_.clear();
    for (const model::Item& item : model::items()) probesBefore_.push_back(probe(item));
    last_ = a;
    switch (a.act) {
      case Act::startUp:
        trainer.InitHook();
        model.startUp();
        break;
      case Act::reactivate:
        trainer.deactivatedChanged();
        trainer.activatedChanged();
        model.reactivate();
        break;
      case Act::click: {
        const CheckedList list = listOfItem(a.arg);
        const int index = indexOfItem(a.arg);
        window.changeMark(list, index, !window.checked(list, index));
        modelWindow.changeMark(list, index, !modelWindow.checked(list, index));
        break;
      }
      case Act::button:
        if (a.box == TextBox::heat) editFloat(trainer.session(), a.box);
        else edit(trainer.session(), a.box);
        if (a.box == TextBox::heat) model.editFloat();
        else model.edit(a.box);
        break;
      case Act::preset:
        setPresetTime(trainer.session(), a.arg);
        model.preset(a.arg);
        break;
      case Act::hourSlider:
      case Act::lightingSlider: {
        const int experimental = a.act == Act::lightingSlider ? 1 : 0;
        setTimeOfDay(trainer.session(), static_cast<float>(a.arg), experimental);
        model.setTimeOfDay(static_cast<float>(a.arg), experimental);
        break;
      }
      case Act::spawnButton:
        spawn(trainer.session(), spawnBox(a.arg));
        model.spawn(spawnBox(a.arg));
        break;
      case Act::hotkey:
        pressHotkey(a.arg);
        break;
      case Act::type:
        window.setText(a.box, a.text);
        modelWindow.setText(a.box, a.text);
        break;
    }
  }

  // ---------------------------------------------------------------- checks

  // Where the program and the model part ways.
  std::vector<std::string> differences() const {
    std::vector<std::string> found;
    if (!sameCalls(game.accesses, modelGame.accesses))
      found.push_back("game calls: program " + describe(game.accesses, actionStart_) + ", model " +
                      describe(modelGame.accesses, actionStart_));
    if (!sameWrites(game.writes, modelGame.writes)) found.push_back("bytes written differ");
    if (!sameStatus(window.status(), modelWindow.status()))
      found.push_back("status \"" + window.status() + "\", model \"" + modelWindow.status() + "\"");
    if (window.trainerMarks != modelWindow.trainerMarks || window.timeMarks != modelWindow.timeMarks)
      found.push_back("marks " + marksText(window) + ", model " + marksText(modelWindow));
    for (int b = 0; b < textBoxCount; ++b) {
      const auto box = static_cast<TextBox>(b);
      if (window.text(box) != modelWindow.text(box))
        found.push_back("box " + std::to_string(b) + " \"" + window.text(box) + "\", model \"" +
                        modelWindow.text(box) + "\"");
    }
    if (window.caretAtEnd != modelWindow.caretAtEnd) found.push_back("carets");
    if (window.hourSlider != modelWindow.hourSlider)
      found.push_back("hour slider " + std::to_string(window.hourSlider) + ", model " +
                      std::to_string(modelWindow.hourSlider));
    if (window.selectedTrainer != modelWindow.selectedTrainer || window.selectedTime != modelWindow.selectedTime)
      found.push_back("selection");
    if (window.playerBox != modelWindow.playerBox) found.push_back("player box \"" + window.playerBox + "\"");
    if (window.errorBoxes != modelWindow.errorBoxes) found.push_back("error boxes");
    if (lifetime.codes != model.exitCodes) found.push_back("exit codes");
    if (sound.played != model.played) found.push_back("sounds");
    return found;
  }

  // The properties every action keeps, on the program alone.
  std::vector<std::string> brokenProperties() const {
    std::vector<std::string> found;
    if (game.handlesOpened != game.handlesClosed) found.push_back("a game handle was left open");
    for (std::size_t i = statusStart_; i < window.statusHistory.size(); ++i)
      if (!isProducibleStatus(window.statusHistory[i]))
        found.push_back("status \"" + window.statusHistory[i] + "\" is no text of the program");
    checkNothingAfterAStop(found);
    checkNoSuccessAfterAFailure(found);
    checkMarksShowTheGame(found);
    return found;
  }

  // A clean read-back on the program afterwards puts every mark right: the
  // marks that no longer show the game, if any.
  std::vector<std::string> marksAfterANewReadBack() {
    if (!lifetime.codes.empty()) return {};  // the trainer has ended
    stopFailing();
    trainer.deactivatedChanged();
    trainer.activatedChanged();
    std::vector<std::string> found;
    for (const model::Item& item : model::items()) {
      const auto applied = probe(item);
      if (applied && window.checked(item.list, item.index) != *applied)
        found.push_back("after a new read-back, the mark of item " +
                        std::to_string(item.list == CheckedList::trainer ? item.index : item.index + 7) +
                        " does not show the game");
    }
    return found;
  }

  std::size_t callsOfLastAction() const { return game.accesses.size() - actionStart_; }
  // The calls of the last action: r or w, the address, ! when it failed.
  std::string callsText() const { return describe(game.accesses, actionStart_); }

  // The program.
  FakeGame game;
  FakeProcesses processes{game};
  FakeWindow window;
  HeldKeys keyboard;
  ForegroundTitle desktop;
  SoundLog sound;
  ExitLog lifetime;
  Trainer trainer{processes, window, keyboard, desktop, sound, lifetime, noConfigFile};
  // The model.
  FakeGame modelGame;
  FakeWindow modelWindow;
  model::Trainer model{modelGame, modelWindow};

 private:
  void pressHotkey(int event) {
    keyBinds = keybinds();
    keyBinds.keys[event].keyCode = firstHotkey + event;
    keyboard.held = {firstHotkey + event};
    trainer.TimerEventProcessor();
    keyboard.held.clear();
    if (event < 7) model.toggle(CheckedList::trainer, event);
    else if (event < 9) model.toggle(CheckedList::time, event - 7);
    else if (event < 13) model.preset(6 * (event - 8));
    else model.spawn(spawnBox(event - 12));
  }

  // ---- comparing

  bool sameCalls(const std::vector<Access>& a, const std::vector<Access>& b) const {
    return a.size() == b.size() && std::equal(a.begin() + static_cast<long>(actionStart_), a.end(),
                                              b.begin() + static_cast<long>(actionStart_));
  }
  static bool sameWrites(const std::vector<WriteCall>& a, const std::vector<WriteCall>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (a[i].address != b[i].address || a[i].bytes != b[i].bytes || a[i].succeeded != b[i].succeeded)
        return false;
    return true;
  }
  // The model cannot know where the program keeps its routines, so a failed
  // injection's message matches by its length and two addresses that length apart.
  static bool sameStatus(const std::string& program, const std::string& model) {
    if (program == model) return true;
    for (const InjectionFailure& f : injectionFailures)
      if (model == std::string(f.prefix) + std::string(f.length)) return isInjectionFailure(program, f);
    return false;
  }
  static std::string describe(const std::vector<Access>& calls, std::size_t from) {
    std::string out;
    for (std::size_t i = from; i < calls.size() && i < from + 40; ++i) {
      char one[40];
      std::snprintf(one, sizeof one, " %c%X%s", calls[i].kind == AccessKind::read ? 'r' : 'w', calls[i].address,
                    calls[i].succeeded ? "" : "!");
      out += one;
    }
    return "[" + out + " ]";
  }
  static std::vector<bool> marks(const FakeWindow& w) {
    std::vector<bool> out(w.trainerMarks.begin(), w.trainerMarks.end());
    out.insert(out.end(), w.timeMarks.begin(), w.timeMarks.end());
    return out;
  }
  static std::string marksText(const FakeWindow& w) {
    std::string out;
    for (bool m : marks(w)) out += m ? 'x' : '.';
    return out;
  }

  // ---- properties

  // Whether the game shows the item's patch applied, or nothing when its
  // probe cannot be read.
  std::optional<bool> probe(const model::Item& item) const {
    GameAddress at = item.probe;
    if (item.base == model::Base::timeRecord) {
      if (!game.mapped(model::timeCell, 4)) return std::nullopt;
      at += game.peekValue<std::uint32_t>(model::timeCell);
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

  // The stops of the last action, as the model has them: a patch's gate and the
  // pointer it needs; the time record's pointer; the heat record's pointer,
  // after which only the Anti-Heat removal may write; each request cell of a
  // spawn; a routine's cave and slot before its jump; the player block chain.
  std::vector<Stop> stopsOfLastAction() const {
    std::vector<Stop> stops;
    auto patchStops = [&](int id) {
      const model::Patch& p = model::patches()[static_cast<std::size_t>(id)];
      if (id == 7 || id == 8) stops.push_back({AccessKind::read, model::timeCell, {}});
      if (id == 6) stops.push_back({AccessKind::read, model::heatCell, {}});  // the heat reset's record
      if (p.writes[0].base == model::Base::fixed) stops.push_back({AccessKind::write, p.writes[0].address, {}});
    };
    auto timeStops = [&] { stops.push_back({AccessKind::read, model::timeCell, {}}); };
    auto spawnStops = [&] {
      for (GameAddress cell : {model::vehicleSlot, model::spawnKind, model::spawnObject, model::spawnRequest})
        stops.push_back({AccessKind::write, cell, {model::vehicleSlot}});
    };
    const Action& a = last_;
    switch (a.act) {
      case Act::startUp: {
        // The crash fixes stop at their gate; the start-up goes on.
        std::vector<GameAddress> laterSteps;
        for (const model::Injection& step : model::injections()) {
          laterSteps.push_back(step.cave);
          laterSteps.push_back(step.hook);
          if (step.slot != 0) laterSteps.push_back(step.slot);
        }
        stops.push_back({AccessKind::write, model::patches()[0].writes[0].address, laterSteps});
        stops.push_back({AccessKind::read, model::playerStaticPointer, {}});
        if (game.mapped(model::playerStaticPointer, 4))
          stops.push_back({AccessKind::read,
                           game.peekValue<std::uint32_t>(model::playerStaticPointer) + model::playerBlockLink, {}});
        break;
      }
      case Act::click:
        patchStops(model::findItem(listOfItem(a.arg), indexOfItem(a.arg))->patchId);
        break;
      case Act::hotkey:
        if (a.arg < 9) patchStops(model::findItem(listOfItem(a.arg), indexOfItem(a.arg))->patchId);
        else if (a.arg < 13) timeStops();
        else spawnStops();
        break;
      case Act::button:
        if (a.box == TextBox::heat) {
          std::vector<GameAddress> antiHeat;
          for (const auto& w : model::patches()[6].writes) antiHeat.push_back(w.address);
          stops.push_back({AccessKind::read, model::heatCell, antiHeat});
          // A refused removal of Anti-Heat ends the edit.
          stops.push_back({AccessKind::write, antiHeat[0], {}});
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

  void checkNothingAfterAStop(std::vector<std::string>& found) const {
    const auto stops = stopsOfLastAction();
    for (std::size_t i = actionStart_; i < game.accesses.size(); ++i) {
      const Access& failed = game.accesses[i];
      if (failed.succeeded) continue;
      for (const Stop& stop : stops) {
        if (stop.kind != failed.kind || stop.address != failed.address) continue;
        for (std::size_t j = i + 1; j < game.accesses.size(); ++j) {
          const Access& later = game.accesses[j];
          if (later.kind != AccessKind::write) continue;
          bool allowed = false;
          for (GameAddress a : stop.mayFollow) allowed = allowed || a == later.address;
          if (!allowed) {
            char text[120];
            std::snprintf(text, sizeof text, "a write at %X follows the failed call at %X", later.address,
                          failed.address);
            found.push_back(text);
          }
        }
      }
      // A routine whose cave or slot did not take it is never jumped to.
      for (const model::Injection& step : model::injections()) {
        if (failed.kind != AccessKind::write || (failed.address != step.cave && failed.address != step.slot))
          continue;
        for (std::size_t j = i + 1; j < game.accesses.size(); ++j)
          if (game.accesses[j].kind == AccessKind::write && game.accesses[j].address == step.hook)
            found.push_back("a hook was written after its routine failed");
      }
    }
  }

  // A write that failed, or a stop, is never followed by a success text: the
  // status line then ends with the failure. At start-up, only the third
  // routine's writes stand behind the text that stays.
  void checkNoSuccessAfterAFailure(std::vector<std::string>& found) const {
    if (last_.act == Act::reactivate) return;  // "Updated values." whatever could be read
    bool failed = false;
    const auto stops = stopsOfLastAction();
    const model::Injection& third = model::injections()[2];
    for (std::size_t i = actionStart_; i < game.accesses.size(); ++i) {
      const Access& call = game.accesses[i];
      if (call.succeeded) continue;
      if (last_.act == Act::startUp) {
        failed = failed || (call.kind == AccessKind::write && (call.address == third.cave || call.address == third.hook));
        continue;
      }
      if (call.kind == AccessKind::write) failed = true;
      for (const Stop& stop : stops) failed = failed || (stop.kind == call.kind && stop.address == call.address);
    }
    if (!failed) return;
    const std::string now = window.status();
    if (now != model::couldntWriteText && !isInjectionFailure(now, injectionFailures[2]))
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
    for (const model::Item& item : model::items()) {
      const auto flat = static_cast<std::size_t>(item.list == CheckedList::trainer ? item.index : item.index + 7);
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

  bool probeFailed(const model::Item& item) const {
    for (std::size_t i = actionStart_; i < game.accesses.size(); ++i) {
      const Access& call = game.accesses[i];
      if (call.kind != AccessKind::read || call.succeeded) continue;
      if (item.base == model::Base::fixed && call.address == item.probe) return true;
      if (item.base == model::Base::timeRecord && (call.address == model::timeCell ||
                                                   (game.mapped(model::timeCell, 4) &&
                                                    call.address == game.peekValue<std::uint32_t>(model::timeCell) +
                                                                        item.probe)))
        return true;
    }
    return false;
  }

  std::size_t actionStart_ = 0;
  std::size_t statusStart_ = 0;
  std::vector<bool> marksBefore_;
  std::vector<std::optional<bool>> probesBefore_;  // by item, as the game stood before the action
  Action last_{Act::type};
};

}  // namespace marrowkit::testing
