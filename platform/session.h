// The game session: what every operation on the game shares for the whole
// run. That is the game, reached through the process seam and known by what
// the start-up found (its process id and player block), the window that the
// operations show their results in, and the user's number format that the
// window's numbers are written in. One Session lives for the whole run.
//
// It holds nothing else. A seam or a state that one part of the program uses
// stays with that part's owner and is handed to the calls that use it: the
// keyboard and the desktop to the polling, the sound to the hotkeys' cues,
// the config files to the configuration step, the lifetime to the trainer,
// the value editor's last accepted texts to the editor (tools/editor.h).
#pragma once

#include <memory>

#include "platform/number_format.h"
#include "platform/process.h"
#include "platform/window.h"

namespace marrowkit {

struct Session {
  Session(GameProcesses& processes, TrainerWindow& window) : processes(processes), window(window) {}

  GameProcesses& processes;
  TrainerWindow& window;
  ProcessId gamePid = 0;                // set once by the start-up; 0 before
  GameAddress playerBlockAddress = 0;   // set once by the start-up; never refreshed
  NumberFormat numberFormat;            // set by the front end before the start-up

  // Opens the game by gamePid; the handle closes when the result goes away.
  // Never null; a failed open shows up as failing reads and writes.
  std::unique_ptr<GameMemory> openGame() { return processes.open(gamePid); }
};

}  // namespace marrowkit
