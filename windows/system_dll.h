// DLLs that the trainer loads only when it first needs them (the screen
// readers' and the sounds'), always from the system folder.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace marrowkit::win32 {

// Loads `name` (a plain file name such as L"winmm.dll") by its full path in
// the system folder, or returns null. A DLL of that name beside the trainer
// (the game's folder, a download folder) is never loaded.
HMODULE loadSystemDll(const wchar_t* name);

}  // namespace marrowkit::win32
