// The trainer's life: start-up (InitHook), the 20 ms tick and the window's
// activation handlers. Platform-neutral; the Win32 window drives it.
#pragma once

#include <string>

#include "app/version.h"
#include "hotkeys/polling.h"
#include "platform/config_files.h"
#include "platform/input.h"
#include "platform/lifetime.h"
#include "platform/session.h"
#include "tools/editor.h"

namespace marrowkit {

inline constexpr wchar_t trainerTitle[] = L"Marrowkit v" MARROWKIT_VERSION;
inline constexpr wchar_t gameWindowTitle[] = L"Just Cause 2";
inline constexpr int timerIntervalMs = 20;

// Exit codes of the process.
enum ExitCode : int {
  exitClosed = 0,
  exitCannotOpenGame = 4,
  exitGameNotRunning = 5,
  exitNoPlayerBlock = 6,
  exitGameGone = 25,
};

class Trainer : private HotkeyEvents {
 public:
  Trainer(GameProcesses& processes, TrainerWindow& window, Keyboard& keyboard, Desktop& desktop,
          SoundPlayer& sound, Lifetime& lifetime, ConfigFiles& configFiles,
          std::string configPath = "config.ini");

  Session& session() { return session_; }
  EditorMemory& editor() { return editor_; }
  SoundPlayer& sound() { return sound_; }

  // Start-up, before the window is first shown. Returns false when it ended
  // the process (the error box has been shown and exitProcess called).
  bool InitHook();
  void TimerEventProcessor();
  void activatedChanged();
  void deactivatedChanged();

  bool deActivated() const { return deActivated_; }

 private:
  // Ends the process when the game has gone or changed; true if it did.
  bool gameGone();
  // Whether the hotkeys are live: the game's window or one of the trainer's is in front.
  bool hotkeysLive();
  void fail(std::string_view message, int exitCode);
  // A hotkey fired: it does what its click or button does.
  void fire(int event) override;

  Session session_;
  EditorMemory editor_;
  Keyboard& keyboard_;
  Desktop& desktop_;
  SoundPlayer& sound_;
  Lifetime& lifetime_;
  ConfigFiles& configFiles_;
  std::string configPath_;
  bool deActivated_ = false;
  bool polledLastTick_ = false;
};

}  // namespace marrowkit
