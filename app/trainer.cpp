/*
 * Runs the trainer from start-up to exit. InitHook finds the game, stores its process id in the
 * session and applies the first patches; the timer tick and the activation handlers then depend on
 * that id. Both the tick and activation first check that the same game still runs. Hotkeys found
 * by the tick come back through fire.
 */
#include "app/trainer.h"

#include <cwchar>
#include <string>

#include "app/startup_marks.h"
#include "app/window_events.h"
#include "game/inject.h"
#include "game/player_block.h"
#include "game/process_access.h"
#include "hotkeys/config_reader.h"
#include "hotkeys/keys.h"
#include "patches/patch.h"
#include "patches/readback.h"

namespace marrowkit {

Trainer::Trainer(GameProcesses& processes, TrainerWindow& window, Keyboard& keyboard,
                 Desktop& desktop, SoundPlayer& sound, Lifetime& lifetime, ConfigFiles& configFiles,
                 std::string configPath)
    : session_(processes, window),
      keyboard_(keyboard),
      desktop_(desktop),
      sound_(sound),
      lifetime_(lifetime),
      configFiles_(configFiles),
      configPath_(std::move(configPath)) {}

// The box comes first, since nothing can be shown once the process ends. Callers still return on
// their own after this.
void Trainer::fail(std::string_view message, int exitCode) {
  session_.window.showErrorBox(message);
  lifetime_.exitProcess(exitCode);
}

// The steps build on each other: the privilege is requested before the game is looked up and
// opened, and the player block must be found before anything is patched.
bool Trainer::InitHook() {
  EnableDebugPriv(session_);
  MARROWKIT_STARTUP_MARK("debug privilege");
  session_.gamePid = FindProcess(session_.processes);
  session_.window.setStatus("JustCause2: " + std::to_string(session_.gamePid));
  MARROWKIT_STARTUP_MARK("process snapshot");
  if (session_.gamePid == 0) {
    fail("Game not running, or process \"JustCause2.exe\" not accessible.", exitGameNotRunning);
    return false;
  }

  // The start-up's one handle, lent to its own steps and closed at the end.
  auto hProc = session_.openGame();
  MARROWKIT_STARTUP_MARK("open");
  if (!hProc->opened()) {
    fail("Process JustCause2.exe couldn't be opened for memory reading.", exitCannotOpenGame);
    return false;
  }
  // This exit goes straight to exitProcess, without fail and its message.
  if (getPlayerBlock(session_, *hProc) == 0) {
    lifetime_.exitProcess(exitNoPlayerBlock);
    return false;
  }
  MARROWKIT_STARTUP_MARK("player block");
  patch(session_, 0, 1);
  MARROWKIT_STARTUP_MARK("crash fixes");
  checkPatchStatus(session_, *hProc);
  MARROWKIT_STARTUP_MARK("read-back");
  testCodeInject(session_, *hProc);
  hProc.reset();
  MARROWKIT_STARTUP_MARK("routines");

  keyBinds = keybinds();
  loadConfig(session_, configFiles_, configPath_.c_str());
  MARROWKIT_STARTUP_MARK("config.ini");
  return true;
}

bool Trainer::gameGone() {
  // A closed game gives 0 and a restarted one a new id. Both differ from the stored id and end the
  // trainer, as the state set up at start-up belongs to the old process.
  if (FindProcess(session_.processes) == session_.gamePid) return false;
  lifetime_.exitProcess(exitGameGone);
  return true;
}

bool Trainer::hotkeysLive() {
  // By process and not by title alone: an Explorer window on the game's
  // folder, or a browser tab, can carry the game's title too.
  const ForegroundWindow front = desktop_.foreground();
  if (front.process == 0) return false;
  // In the game's process the title must match exactly, so its other windows do not count. Any
  // window of the trainer itself does.
  if (front.process == session_.gamePid) return std::wcscmp(front.title, gameWindowTitle) == 0;
  return front.process == desktop_.ownProcess();
}

void Trainer::TimerEventProcessor() {
  curTime += 0.001;
  if (gameGone()) return;
  // Clearing the flag makes the next live tick drop old presses before it polls. The flag starts
  // false, so the very first live tick does the same.
  if (!hotkeysLive()) {
    polledLastTick_ = false;
    return;
  }
  // Keys pressed while another program was in front must not fire now.
  if (!polledLastTick_) discardStalePresses(keyboard_);
  polledLastTick_ = true;
  checkKeyBinds(keyboard_, *this);
}

void Trainer::fire(int event) { hotkeyFired(session_, sound_, event); }

void Trainer::activatedChanged() {
  if (gameGone()) return;
  // Activation without an earlier deactivation, such as the first showing of the window, reads
  // nothing back.
  if (!deActivated_) return;
  auto hProc = session_.openGame();
  checkPatchStatus(session_, *hProc);
  session_.window.setStatus("Updated values.");
  deActivated_ = false;
}

// Only sets a flag; the read-back waits until the user returns, when the game's values may have
// changed.
void Trainer::deactivatedChanged() { deActivated_ = true; }

}  // namespace marrowkit
