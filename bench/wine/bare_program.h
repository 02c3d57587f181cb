// What the bare programs of the Wine benchmark share: finding the game with
// the calls the trainer makes, and one plain window with its message loop.
// Windows API only.
#pragma once

#include <windows.h>
#include <tlhelp32.h>

namespace bare {

inline constexpr wchar_t gameImage[] = L"JustCause2.exe";

// A compare that ignores the case of ASCII letters only, as the trainer's.
inline bool isGameImage(const wchar_t* name) {
  const auto fold = [](wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c; };
  const wchar_t* want = gameImage;
  for (; *name && *want; ++name, ++want) {
    if (fold(*name) != fold(*want)) return false;
  }
  return *name == *want;
}

// The process id of "JustCause2.exe" from a process snapshot; 0 when none runs.
inline DWORD findGame() {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return 0;
  PROCESSENTRY32W entry;
  entry.dwSize = sizeof entry;
  DWORD found = 0;
  for (BOOL more = Process32FirstW(snapshot, &entry); more && !found; more = Process32NextW(snapshot, &entry)) {
    if (isGameImage(entry.szExeFile)) found = entry.th32ProcessID;
  }
  CloseHandle(snapshot);
  return found;
}

// A window procedure that ends the message loop when its window goes.
inline LRESULT CALLBACK quitOnDestroy(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

inline bool registerWindowClass(HINSTANCE instance, const wchar_t* className, WNDPROC procedure) {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = className;
  return RegisterClassW(&windowClass) != 0;
}

// A top-level window of 240 x 120 pixels, not yet shown.
inline HWND createWindow(HINSTANCE instance, const wchar_t* className, const wchar_t* title) {
  return CreateWindowExW(0, className, title, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 240, 120,
                         nullptr, nullptr, instance, nullptr);
}

inline void show(HWND window, int showCommand) {
  ShowWindow(window, showCommand);
  UpdateWindow(window);
}

// Runs the message loop until the window's procedure quits it; the exit code.
inline int runMessageLoop() {
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}

}  // namespace bare
