// Waiting for the game: what `marrowkit.exe --wait` does before the start-up,
// so that a trainer started together with the game (a shortcut, a launch
// option) attaches by itself once the player is in the map.
//
// Without the option nothing of this runs, and the start-up's own boxes and
// exit codes stand as they are.
#pragma once

#include <string_view>

#include "platform/lifetime.h"
#include "platform/process.h"
#include "platform/waiting.h"

namespace marrowkit {

// About once a second: often enough that the window is up as soon as the map
// is, rare enough that a process snapshot and two reads cost nothing.
inline constexpr int waitLookIntervalMs = 1000;

// Whether the arguments (the command line after the program's name, as
// Windows hands it to wWinMain) hold "--wait" or "/wait", in any letter case
// and quoted or not. Every other argument is ignored, as it always was.
bool asksToWait(std::wstring_view arguments);

// Looks for "JustCause2.exe" and, once found, for both links of its player
// chain, until both are non-zero; then returns true and the start-up runs as
// it would have on a loaded game. Each look takes one process snapshot and,
// with the game there, opens it for the two reads and closes it again; looks
// are `waitLookIntervalMs` apart (the sign's pause). Nothing is written and
// no box is shown; the sign is up from the first pause on. A game found that goes away (or is replaced by another
// one) ends the process with 25; the player's stop ends it with 5. When the
// game cannot be opened at all, the start-up runs too, so that its box says
// so. Returns false when it ended the process.
bool waitForGame(GameProcesses& processes, WaitingSign& sign, Lifetime& lifetime);

// How the main window is shown after a wait: as the shortcut asks (its
// show command, Windows' SW_* number), minimised or not, but never
// activated, so that a game in front, maybe in full screen, keeps the
// keyboard and with it the hotkeys. SW_SHOWMINNOACTIVE for every minimised
// form, SW_SHOWNOACTIVATE for all others.
int showCommandWithoutActivation(int showCommand);

}  // namespace marrowkit
