// Keys, the window in front, sounds and the end of the process through user32,
// winmm (loaded on the first sound) and kernel32.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <mmsystem.h>

#include "windows/adapters.h"
#include "windows/system_dll.h"
#include "windows/text.h"

namespace marrowkit::win32 {

bool AsyncKeyboard::keyPressed(int vk) { return GetAsyncKeyState(vk) != 0; }

// GetKeyState would give the modifiers as this thread last read them from its
// own messages, which it gets none of while the game has the keyboard.
bool AsyncKeyboard::modifierDown(int vk) { return (GetAsyncKeyState(vk) & 0x8000) != 0; }

ForegroundWindow ForegroundDesktop::foreground() {
  ForegroundWindow front;
  HWND window = GetForegroundWindow();
  if (!window) return front;
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  front.process = process;
  // For another program's window this reads the stored title without
  // sending it a message, so a program that hangs cannot stall the tick.
  if (GetWindowTextW(window, front.title, ForegroundWindow::titleCapacity) <= 0) front.title[0] = L'\0';
  return front;
}

ProcessId ForegroundDesktop::ownProcess() { return GetCurrentProcessId(); }

// winmm comes at the first sound, from the system folder only (by its full
// path, which every Windows takes): loaded at
// start, it and the DLLs it brings (ole32, combase, rpcrt4, msacm32 under
// Wine) held the window back, and many a run plays no sound at all.
void ResourceSound::play(const char* resourceName) {
  using PlaySoundFn = BOOL(WINAPI*)(LPCWSTR, HMODULE, DWORD);
  static const auto playSound = moduleFunction<PlaySoundFn>(loadSystemDll(L"winmm.dll"), "PlaySoundW");
  if (!playSound) return;  // a sound that cannot be played is not heard
  playSound(fromAnsi(resourceName).c_str(), GetModuleHandleW(nullptr), SND_RESOURCE | SND_ASYNC);
}

void ProcessLifetime::exitProcess(int code) { ExitProcess(static_cast<UINT>(code)); }

}  // namespace marrowkit::win32
