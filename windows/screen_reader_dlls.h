// The system DLLs that only screen readers need (Active Accessibility, COM),
// loaded by their full path in the system folder on a screen reader's first
// request, so that a start-up without one loads and calls nothing of them.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <ole2.h>

namespace marrowkit::win32 {

struct ScreenReaderDlls {
  // oleacc.dll
  LRESULT(WINAPI* LresultFromObject)(REFIID, WPARAM, LPUNKNOWN) = nullptr;
  HRESULT(WINAPI* AccessibleObjectFromWindow)(HWND, DWORD, REFIID, void**) = nullptr;
  // ole32.dll
  HRESULT(WINAPI* CoInitializeEx)(LPVOID, DWORD) = nullptr;
  void(WINAPI* CoUninitialize)() = nullptr;
  HRESULT(WINAPI* CoDisconnectObject)(LPUNKNOWN, DWORD) = nullptr;
  // oleaut32.dll
  BSTR(WINAPI* SysAllocStringLen)(const OLECHAR*, UINT) = nullptr;
  // IAccessible's type information from oleacc's type library, for
  // late-bound clients (scripts, test tools); null where the library is not
  // registered.
  ITypeInfo* accessibleType = nullptr;
};

// IID_IAccessible, here rather than from uuid.lib, which would bring more.
inline constexpr GUID iidAccessible = {0x618736E0, 0x3C3D, 0x11CF,
                                       {0x81, 0x0C, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};

// The functions, with COM started on this (the window's) thread in a
// single-threaded apartment, so that a screen reader's calls arrive through
// the message loop one after another; null when a DLL or a function is
// missing or the thread is in another apartment. Tried once.
const ScreenReaderDlls* screenReaderDlls();
// Lets the type information go and ends COM on this thread, if
// screenReaderDlls() started it.
void endScreenReaderDlls();

}  // namespace marrowkit::win32
