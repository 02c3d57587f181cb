// Finding the game by image name, enabling the debug privilege, and the
// report of a write that the game refused.
#pragma once

#include <string_view>

#include "platform/session.h"

namespace marrowkit {

inline constexpr std::wstring_view gameImageName = L"JustCause2.exe";

// The program-wide report of a failed write to the game (couldntWrite).
inline constexpr std::string_view couldntWriteText = "COULDN'T WRITE TO MEMORY!";
inline void couldntWrite(Session& session) { session.window.setStatus(couldntWriteText); }

// Id of the first process in snapshot order whose image name is
// "JustCause2.exe" in any letter case, or 0.
ProcessId FindProcess(GameProcesses& processes);

// Enables the debug privilege; a failure only writes "Failed - Code #N".
void EnableDebugPriv(Session& session);

}  // namespace marrowkit
