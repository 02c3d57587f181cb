// The program's trainer on a fake game, driven by user actions: what each
// action made, on the game and in the window, and the properties every action
// keeps (support/call_log_properties.h) checked on what it left. No test
// framework is used here, so that the unit tests and the fuzz targets share it.
#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/control_actions.h"
#include "app/trainer.h"
#include "app/window_events.h"
#include "hotkeys/keys.h"
#include "hotkeys/polling.h"
#include "support/call_log_properties.h"
#include "support/documented_game.h"
#include "support/fake_config_files.h"
#include "support/fake_game.h"
#include "support/fake_input.h"
#include "support/fake_lifetime.h"
#include "support/fake_window.h"
#include "support/hotkey_state.h"
#include "support/user_actions.h"

namespace marrowkit::testing {

inline constexpr int firstHotkey = 0x41;  // event e is bound to the key 0x41 + e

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
    window.onTextChanged = [this](TextBox box) {
      textChanged(trainer.session(), trainer.editor(), layout::controlOf(box));
    };
    resetHotkeyState();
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
    start_ = {};
    start_.action = a;
    start_.firstCall = game.accesses.size();
    start_.firstStatus = window.statusHistory.size();
    boxesStart_ = window.errorBoxes.size();
    exitsStart_ = lifetime.codes.size();
    start_.marks = marks(window);
    for (const documented::Item& item : documented::items()) start_.probes.push_back(probe(game, item));
    ActionStart::Records& records = start_.records;
    records.block = trainer.session().playerBlockAddress;
    records.entity = pointerAt(game, records.block + documented::entityLink);
    records.time = pointerAt(game, documented::timeCell);
    records.heat = pointerAt(game, documented::heatCell);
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
        // Only this event has a key, so that the press fires nothing else.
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
    return {game.accesses.begin() + static_cast<long>(start_.firstCall), game.accesses.end()};
  }
  std::vector<std::string> statusesOfLastAction() const {
    return {window.statusHistory.begin() + static_cast<long>(start_.firstStatus), window.statusHistory.end()};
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

  // The properties every action keeps, on what the last one left.
  std::vector<std::string> brokenProperties() const {
    return CallLogProperties(game, window, lifetime, start_).broken();
  }

  // A clean read-back afterwards puts every mark right: the marks that no
  // longer show the game, if any.
  std::vector<std::string> marksAfterANewReadBack() {
    if (!lifetime.codes.empty()) return {};  // the trainer has ended
    stopFailing();
    trainer.deactivatedChanged();
    trainer.activatedChanged();
    std::vector<std::string> found;
    for (std::size_t i = 0; i < documented::items().size(); ++i) {
      const documented::Item& item = documented::items()[i];
      const auto applied = probe(game, item);
      if (applied && window.checked(item.list, item.index) != *applied)
        found.push_back("after a new read-back, the mark of item " + std::to_string(i) + " does not show the game");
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
  ActionStart start_;
  std::size_t boxesStart_ = 0;
  std::size_t exitsStart_ = 0;
};

}  // namespace marrowkit::testing
