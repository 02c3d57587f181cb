// Finding the game by image name and enabling the debug privilege.
#pragma once

#include <string_view>

#include "platform/session.h"

namespace marrowkit {

inline constexpr std::wstring_view gameImageName = L"JustCause2.exe";

// Whether `a` and `b` are the same text with ASCII letters folded, as
// _wcsicmp compares in the C locale (an image name, a command-line option).
bool sameIgnoringAsciiCase(std::wstring_view a, std::wstring_view b);

// Id of the first process in snapshot order whose image name is
// "JustCause2.exe" in any letter case, or 0.
ProcessId FindProcess(GameProcesses& processes);

// Enables the debug privilege; a failure only writes "Failed - Code #N".
void EnableDebugPriv(Session& session);

}  // namespace marrowkit
