// DLLs that the trainer loads only when it first needs them (the screen
// readers' and the sounds'), always from the system folder, and the
// functions looked up in them.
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

// The function `name` of `module` with the type the caller gives it, or null
// (also for a null module): GetProcAddress gives every function one type.
template <class Function>
Function moduleFunction(HMODULE module, const char* name) {
  if (!module) return nullptr;
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

}  // namespace marrowkit::win32
