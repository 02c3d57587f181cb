// The system DLLs that only screen readers need (Active Accessibility, COM),
// loaded from the system folder on a screen reader's first request, so that
// a start-up without one loads and calls nothing of them.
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
};

// The functions, with COM started on this (the window's) thread in a
// single-threaded apartment, so that a screen reader's calls arrive through
// the message loop one after another; null when a DLL or a function is
// missing or the thread is in another apartment. Tried once.
const ScreenReaderDlls* screenReaderDlls();
// Ends COM on this thread if screenReaderDlls() started it.
void endScreenReaderDlls();

}  // namespace marrowkit::win32
