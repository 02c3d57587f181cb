// The DPI a window is shown at, where the system can say so.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace marrowkit::win32 {

// The screen's DPI, as every window has it before Windows 10.
int systemDpi();
// The DPI of the monitor the window is on (Windows 10 and later), or the
// screen's.
int dpiOf(HWND hwnd);

}  // namespace marrowkit::win32
