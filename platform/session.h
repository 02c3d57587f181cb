// What every operation on the game shares: the process seam, the window, the
// game's process id and player block, the user's number format and the
// editor's last accepted texts. One Session lives for the whole run.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "platform/window.h"
#include "platform/process.h"
#include "platform/number_format.h"

namespace marrowkit {

inline constexpr std::string_view couldntWriteText = "COULDN'T WRITE TO MEMORY!";

struct Session {
  Session(GameProcesses& processes, TrainerWindow& window) : processes(processes), window(window) {}

  GameProcesses& processes;
  TrainerWindow& window;
  ProcessId gamePid = 0;
  GameAddress playerBlockAddress = 0;
  NumberFormat numberFormat;
  // lastMoneyBoxValue ... lastHeatBoxValue, and one slot per spawn box (unused).
  std::array<std::string, textBoxCount> lastAcceptedText{};

  // Opens the game by gamePid; the handle closes when the result goes away.
  std::unique_ptr<GameMemory> openGame() { return processes.open(gamePid); }
  // The program-wide report of a failed write to the game.
  void couldntWrite() { window.setStatus(couldntWriteText); }
};

}  // namespace marrowkit
