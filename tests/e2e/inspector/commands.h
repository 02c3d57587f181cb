// Every command of the inspector, one function each, taking the arguments
// after the command's name; each returns an exit code (ExitCode).
#pragma once

#include "record.h"

namespace inspector {

// Top-level windows and control trees (window_commands.cpp).
int cmdTree(const Args& a);
int cmdText(const Args& a);
int cmdWindows(const Args& a);
int cmdForeground(const Args& a);
int cmdRetitle(const Args& a);
int cmdClose(const Args& a);
int cmdMove(const Args& a);
int cmdWindow(const Args& a);

// What a user does with the mouse and keyboard (user_actions.cpp).
int cmdClick(const Args& a);
int cmdListClick(const Args& a);
int cmdHover(const Args& a);
int cmdLeave(const Args& a);
int cmdSetText(const Args& a);
int cmdScroll(const Args& a);
int cmdTab(const Args& a);
int cmdMessageBox(const Args& a);
int cmdClearKeys(const Args& a);
int cmdKeyState(const Args& a);

// Processes and their memory (process_commands.cpp).
int cmdPids(const Args& a);
int cmdRead(const Args& a);
int cmdWrite(const Args& a);
int cmdGuiResources(const Args& a);

// Fonts and moves between monitors of different DPI (dpi_commands.cpp).
int cmdFontMetrics(const Args& a);
int cmdDpiChange(const Args& a);
int cmdDpiMove(const Args& a);

// A screen reader's view through Active Accessibility (accessibility_commands.cpp).
int cmdAccessible(const Args& a);
int cmdAccDo(const Args& a);
int cmdAccSelect(const Args& a);
int cmdAccDispatch(const Args& a);
int cmdAccHit(const Args& a);
int cmdAccNav(const Args& a);

// A picture of part of the screen (screenshot.cpp).
int cmdScreenshot(const Args& a);

}  // namespace inspector
