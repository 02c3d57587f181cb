/*
 * Fills one table with COM and accessibility functions looked up by name, starts COM on the
 * calling thread and adds IAccessible's type information. The first call settles the result and
 * later calls repeat it, until endScreenReaderDlls releases what was taken; from then on the
 * answer is null.
 */
#include "windows/screen_reader_dlls.h"

#include "windows/system_dll.h"

namespace marrowkit::win32 {
namespace {

ScreenReaderDlls dlls;
bool tried = false;
bool comStarted = false;

template <typename Function>
bool resolve(HMODULE module, const char* name, Function& function) {
  function = moduleFunction<Function>(module, name);
  return function != nullptr;
}

// LIBID_Accessibility: oleacc's type library, version 1.1.
constexpr GUID libidAccessibility = {0x1EA4DBF0, 0x3C3B, 0x11CF, {0x81, 0x0C, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};

}  // namespace

const ScreenReaderDlls* screenReaderDlls() {
  if (tried) return comStarted ? &dlls : nullptr;
  tried = true;
  HMODULE ole32 = loadSystemDll(L"ole32.dll");
  HMODULE oleaut32 = loadSystemDll(L"oleaut32.dll");
  HMODULE oleacc = loadSystemDll(L"oleacc.dll");
  // The chain stops at the first miss, and a DLL that failed to load counts as one, since
  // moduleFunction returns null for a null module.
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
  HRESULT(WINAPI * loadRegTypeLib)(REFGUID, WORD, WORD, LCID, ITypeLib**) = nullptr;
  ITypeLib* library = nullptr;
  // Optional: if this fails, accessibleType stays null and the table is still returned.
  if (comStarted && resolve(oleaut32, "LoadRegTypeLib", loadRegTypeLib) &&
      SUCCEEDED(loadRegTypeLib(libidAccessibility, 1, 1, 0, &library))) {
    library->GetTypeInfoOfGuid(iidAccessible, &dlls.accessibleType);
    library->Release();
  }
  return comStarted ? &dlls : nullptr;
}

void endScreenReaderDlls() {
  if (!comStarted) return;
  // Cleared first, so a second call returns above and CoUninitialize runs once for the one
  // successful CoInitializeEx.
  comStarted = false;
  // Released while COM is still running on this thread, hence before CoUninitialize.
  if (dlls.accessibleType) dlls.accessibleType->Release();
  dlls.accessibleType = nullptr;
  dlls.CoUninitialize();
}

}  // namespace marrowkit::win32
