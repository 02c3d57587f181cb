#include "windows/screen_reader_dlls.h"

namespace marrowkit::win32 {
namespace {

ScreenReaderDlls dlls;
bool tried = false;
bool comStarted = false;

template <typename Function>
bool resolve(HMODULE module, const char* name, Function& function) {
  if (!module) return false;
  // GetProcAddress gives every function one type; the cast names its own.
  function = reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
  return function != nullptr;
}

// Only from the system folder: a DLL of the same name beside the trainer
// (the game's folder, a download folder) is never loaded.
HMODULE load(const wchar_t* name) { return LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32); }

}  // namespace

const ScreenReaderDlls* screenReaderDlls() {
  if (tried) return comStarted ? &dlls : nullptr;
  tried = true;
  HMODULE ole32 = load(L"ole32.dll");
  HMODULE oleaut32 = load(L"oleaut32.dll");
  HMODULE oleacc = load(L"oleacc.dll");
  const bool found = resolve(oleacc, "LresultFromObject", dlls.LresultFromObject) &&
                     resolve(oleacc, "AccessibleObjectFromWindow", dlls.AccessibleObjectFromWindow) &&
                     resolve(ole32, "CoInitializeEx", dlls.CoInitializeEx) &&
                     resolve(ole32, "CoUninitialize", dlls.CoUninitialize) &&
                     resolve(ole32, "CoDisconnectObject", dlls.CoDisconnectObject) &&
                     resolve(oleaut32, "SysAllocStringLen", dlls.SysAllocStringLen);
  // S_FALSE: COM was already started here in this apartment, which also
  // needs its CoUninitialize. Another apartment would call the lists from
  // other threads: then no answer of ours.
  if (found) {
    const HRESULT started = dlls.CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    comStarted = started == S_OK || started == S_FALSE;
  }
  return comStarted ? &dlls : nullptr;
}

void endScreenReaderDlls() {
  if (!comStarted) return;
  comStarted = false;
  dlls.CoUninitialize();
}

}  // namespace marrowkit::win32
