#include "app/waiting.h"

#include <string>

#include "app/trainer.h"
#include "game/player_block.h"
#include "game/process_access.h"

namespace marrowkit {

namespace {

// One argument as it stands in the command line, its quotes included: the
// quotes only group, so they are skipped as the argument is compared.
bool isWaitOption(std::wstring_view argument) {
  std::wstring unquoted;
  for (const wchar_t c : argument)
    if (c != L'"') unquoted += c;
  return sameIgnoringAsciiCase(unquoted, L"--wait") || sameIgnoringAsciiCase(unquoted, L"/wait");
}

enum class Look { notYet, mapLoaded, cannotOpen };

Look lookAtChain(GameProcesses& processes, ProcessId pid) {
  // Opened for this look only: a game that is still loading is held by no
  // handle of the trainer between two looks.
  const auto game = processes.open(pid);
  if (!game->opened()) return Look::cannotOpen;
  return walkPlayerChain(*game).stop == PlayerChain::Stop::found ? Look::mapLoaded : Look::notYet;
}

}  // namespace

// Split as Windows' own rules split a command line in the cases that matter
// here: blanks part the arguments, double quotes only group.
bool asksToWait(std::wstring_view arguments) {
  std::size_t begin = 0;
  bool quoted = false;
  for (std::size_t i = 0; i <= arguments.size(); ++i) {
    const bool end = i == arguments.size();
    const wchar_t c = end ? L' ' : arguments[i];
    if (c == L'"') quoted = !quoted;
    if (end || ((c == L' ' || c == L'\t') && !quoted)) {
      if (isWaitOption(arguments.substr(begin, i - begin))) return true;
      begin = i + 1;
    }
  }
  return false;
}

bool waitForGame(GameProcesses& processes, WaitingSign& sign, Lifetime& lifetime) {
  // Shown only once there is something to wait for: started in the map, the
  // trainer comes up as it does without the option, with no sign flashing.
  bool signShown = false;
  ProcessId found = 0;
  for (;;) {
    const ProcessId pid = FindProcess(processes);
    if (found != 0 && pid != found) {
      sign.hide();
      lifetime.exitProcess(exitGameGone);
      return false;
    }
    found = pid;
    if (pid != 0 && lookAtChain(processes, pid) != Look::notYet) break;
    if (!signShown) sign.show();
    signShown = true;
    if (!sign.pause(waitLookIntervalMs)) {
      sign.hide();
      lifetime.exitProcess(exitGameNotRunning);
      return false;
    }
  }
  sign.hide();
  return true;
}

int showCommandWithoutActivation(int showCommand) {
  using namespace show_command;
  switch (showCommand) {
    case showMinimized:
    case minimize:
    case showMinNoActive:
    case forceMinimize:
      return showMinNoActive;
    default:
      return showNoActivate;
  }
}

}  // namespace marrowkit
