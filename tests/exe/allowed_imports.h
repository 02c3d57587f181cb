// Every function that marrowkit.exe may import, grouped by DLL and by what it
// is for; docs/imports.md lists the same groups. A new import is a new row here
// (and a line there), made on purpose: virus scanners judge a trainer by what
// it imports, so nothing may slip in with a library.
#pragma once

#include <initializer_list>
#include <string_view>

namespace marrowkit::pe {

enum Builds : unsigned { i686 = 1, x86_64 = 2, both = i686 | x86_64 };

struct AllowedImports {
  std::string_view dll;  // compared ignoring letter case
  Builds builds;
  std::string_view purpose;
  std::initializer_list<std::string_view> functions;
};

inline const AllowedImports allowedImports[] = {
    // The trainer's own work.
    {"ADVAPI32.dll", both, "the debug privilege at start",
     {"OpenProcessToken", "LookupPrivilegeValueW", "AdjustTokenPrivileges"}},
    {"KERNEL32.dll", both, "finding the game by image name",
     {"CreateToolhelp32Snapshot", "Process32FirstW", "Process32NextW"}},
    {"KERNEL32.dll", both, "reading and writing the game's memory",
     {"OpenProcess", "ReadProcessMemory", "WriteProcessMemory", "CloseHandle"}},
    {"KERNEL32.dll", both, "the own process: its token, its id, its sounds, its exit code",
     {"GetCurrentProcess", "GetCurrentProcessId", "GetModuleHandleW", "ExitProcess"}},
    {"KERNEL32.dll", both, "newer user32 functions (DPI) where Windows has them",
     {"GetProcAddress"}},
    {"KERNEL32.dll", both, "the user's number format", {"GetLocaleInfoEx"}},
    {"KERNEL32.dll", both,
     "what only screen readers and the sounds need, loaded by its full path in the system folder on their first request",
     {"GetSystemDirectoryW", "LoadLibraryExW"}},
    {"KERNEL32.dll", both,
     "texts: config.ini's bytes to the window's and back, the font's name, the on-request DLLs' paths",
     {"MultiByteToWideChar", "WideCharToMultiByte", "lstrcpynW"}},
    {"USER32.dll", both, "the window, its controls and its message loop",
     {"RegisterClassExW", "CreateWindowExW", "DefWindowProcW", "DestroyWindow", "ShowWindow",
      "UpdateWindow", "GetMessageW", "TranslateMessage", "DispatchMessageW", "IsDialogMessageW",
      "PostQuitMessage", "SendMessageW", "SetWindowTextW", "GetWindowTextW", "GetWindowTextLengthW",
      "GetDlgCtrlID", "GetParent", "GetAncestor", "IsChild", "IsWindowVisible", "GetFocus", "SetFocus",
      "PostMessageW", "LoadCursorW", "LoadIconW", "LoadImageW", "MessageBoxW", "SetTimer", "KillTimer",
      "TrackMouseEvent"}},
    {"USER32.dll", i686, "the window's own data (32-bit names)", {"GetWindowLongW", "SetWindowLongW"}},
    {"USER32.dll", x86_64, "the window's own data (64-bit names)", {"GetWindowLongPtrW", "SetWindowLongPtrW"}},
    {"USER32.dll", both, "size, place and painting of the window",
     {"AdjustWindowRectEx", "GetClientRect", "GetWindowRect", "SetWindowPos", "MapWindowPoints",
      "SetWindowRgn", "SystemParametersInfoW", "GetSystemMetrics", "GetDC", "ReleaseDC", "InvalidateRect",
      "RedrawWindow", "FillRect", "DrawTextW", "DrawFocusRect", "DrawFrameControl", "GetSysColor",
      "GetSysColorBrush"}},
    {"USER32.dll", both, "telling screen readers that a list's mark or selection changed", {"NotifyWinEvent"}},
    {"USER32.dll", both, "the hotkeys: which window is in front and whose it is, which keys are down",
     {"GetForegroundWindow", "GetWindowThreadProcessId", "GetAsyncKeyState"}},
    {"GDI32.dll", both, "fonts, colours and the tab control's region",
     {"CreateFontIndirectW", "GetTextMetricsW", "GetTextExtentPoint32W", "GetDeviceCaps", "SelectObject",
      "DeleteObject", "GetStockObject", "CreateSolidBrush", "SetBkColor", "SetBkMode", "SetTextColor",
      "CreateRectRgn", "CombineRgn"}},
    {"COMCTL32.dll", both, "tabs, sliders and the checked lists",
     {"InitCommonControlsEx", "SetWindowSubclass", "DefSubclassProc", "RemoveWindowSubclass"}},
    {"UxTheme.dll", both, "the visual style of the check boxes and tab pages",
     {"IsAppThemed", "OpenThemeData", "DrawThemeBackground", "CloseThemeData"}},
    {"msvcrt.dll", both, "config.ini: read, written, flushed to the disk and renamed",
     {"fopen", "fread", "fwrite", "fflush", "_fileno", "_commit", "ferror", "fclose", "rename", "remove"}},
    {"msvcrt.dll", both, "memory and strings",
     {"malloc", "calloc", "free", "memchr", "memcmp", "memcpy", "memmove", "strlen", "wcscmp",
      "wcslen"}},

    // The C runtime's start-up and end (mingw-w64's crt2 and libmingw32),
    // which every program of this compiler carries.
    {"KERNEL32.dll", both, "C runtime: start-up (Sleep also paces the retried rename of config.ini)",
     {"GetStartupInfoW", "SetUnhandledExceptionFilter", "Sleep", "GetLastError"}},
    {"KERNEL32.dll", both, "C runtime: its list of thread-local destructors",
     {"InitializeCriticalSection", "DeleteCriticalSection", "EnterCriticalSection", "LeaveCriticalSection",
      "TlsGetValue"}},
    {"KERNEL32.dll", i686, "C runtime: registers the unwind tables with a shared libgcc, if one is loaded",
     {"GetModuleHandleA", "LoadLibraryA", "FreeLibrary"}},
    {"KERNEL32.dll", x86_64, "C runtime: structured exception handling of the 64-bit start-up",
     {"__C_specific_handler"}},
    {"msvcrt.dll", both, "C runtime: start-up, arguments, exit and error reports",
     {"__set_app_type", "__setusermatherr", "__wgetmainargs", "__winitenv", "_amsg_exit", "_cexit", "_initterm",
      "_onexit", "exit", "abort", "signal", "_errno"}},
    {"msvcrt.dll", i686, "C runtime: start-up (32-bit names)", {"__p__commode", "__p__fmode", "__p__wcmdln"}},
    {"msvcrt.dll", x86_64, "C runtime: start-up (64-bit names)", {"_commode", "_fmode", "_wcmdln"}},
};

// What marrowkit.exe loads only on request (LoadLibraryExW by the full path
// in the system folder, then GetProcAddress): the screen readers' DLLs when
// one first asks for a list's object, winmm with the first sound. Never
// imported, so that a start-up loads none of these.
struct LoadedOnRequest {
  std::string_view dll;
  std::string_view purpose;
  std::initializer_list<std::string_view> functions;
};
inline const LoadedOnRequest loadedOnRequest[] = {
    {"oleacc.dll", "the lists' answer to a screen reader, and their window object as its parent",
     {"LresultFromObject", "AccessibleObjectFromWindow"}},
    {"ole32.dll", "COM on the window's thread, and a gone list's object cut off from its clients",
     {"CoInitializeEx", "CoUninitialize", "CoDisconnectObject"}},
    {"oleaut32.dll", "the texts handed to a screen reader, and the type information that late-bound clients ask",
     {"SysAllocStringLen", "LoadRegTypeLib"}},
    {"winmm.dll", "the confirmation sounds, loaded when the first one plays", {"PlaySoundW"}},
};

// What scanners take for the mark of an injector or a debugger: thread
// control, code run in another process, memory allocated there. The trainer
// needs none of them, whatever the table above may one day say.
inline constexpr std::string_view injectorMarks[] = {
    "SuspendThread",    "ResumeThread",     "GetThreadContext",   "SetThreadContext", "Wow64GetThreadContext",
    "Wow64SetThreadContext", "CreateRemoteThread", "CreateRemoteThreadEx", "QueueUserAPC", "VirtualAllocEx",
    "VirtualProtectEx", "NtUnmapViewOfSection", "SetWindowsHookExW", "SetWindowsHookExA", "DebugActiveProcess",
};

// Calls that give the hotkeys a wrong answer on Windows, where Wine gives the
// right one: they must not come back.
struct WrongForHotkeys {
  std::initializer_list<std::string_view> functions;
  std::string_view why;
};
inline const WrongForHotkeys wrongForHotkeys[] = {
    {{"GetKeyState"},
     "gives the modifiers as the trainer's thread last saw them, not as they are while the game has the keyboard"},
    {{"FindWindowW", "FindWindowA", "FindWindowExW", "FindWindowExA"},
     "finds any program's window with the game's title, such as Explorer on the game's folder"},
};

}  // namespace marrowkit::pe
