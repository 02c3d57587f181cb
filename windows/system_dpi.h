// The screen's DPI, shared by the main window and the waiting sign.
#pragma once

namespace marrowkit::win32 {

// The DPI every window has before Windows 10's per-monitor DPI, or 96 where
// the screen does not say.
int systemDpi();

}  // namespace marrowkit::win32
