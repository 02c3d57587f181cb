// A window and nothing else, to measure the trainer's start-up against: the
// time from starting a program to its window on the screen, for a program
// that registers one class, creates one top-level window titled
// "Bare window", shows it and runs the message loop. Windows API only.
#include "bare_program.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
  constexpr wchar_t className[] = L"BareWindow";
  if (!bare::registerWindowClass(instance, className, bare::quitOnDestroy)) return 1;
  HWND window = bare::createWindow(instance, className, L"Bare window");
  if (!window) return 1;
  bare::show(window, showCommand);
  return bare::runMessageLoop();
}
