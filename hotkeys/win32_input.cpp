// Keys, the foreground window, sounds and the end of the process through user32,
// winmm and kernel32.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <mmsystem.h>

#include <string>

#include "app/win32_platform.h"

namespace marrowkit::win32 {

bool AsyncKeyboard::keyPressed(int vk) { return GetAsyncKeyState(vk) != 0; }

bool AsyncKeyboard::modifierDown(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

bool ForegroundDesktop::foregroundHasTitle(const wchar_t* title) {
  return GetForegroundWindow() == FindWindowW(nullptr, title);
}

void ResourceSound::play(const char* resourceName) {
  // Resource names are plain ASCII ("beep", "clack").
  const std::string narrow(resourceName);
  const std::wstring name(narrow.begin(), narrow.end());
  PlaySoundW(name.c_str(), GetModuleHandleW(nullptr), SND_RESOURCE | SND_ASYNC);
}

void ProcessLifetime::exitProcess(int code) { ExitProcess(static_cast<UINT>(code)); }

}  // namespace marrowkit::win32
