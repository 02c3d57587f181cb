// The trainer's tick with nothing but the work it must do, to measure the
// trainer's own tick against. Every 20 ms, on a window timer like the
// trainer's: a process snapshot that finds "JustCause2.exe" (ending with exit
// code 25 when that is no longer the process found at start), the foreground
// test against the game's window and then this program's own, and, while one
// of them is in front, one key poll for each of the 22 default hotkey bindings.
//
// Windows API only. Exit codes: 0 closed, 5 no game at start, 25 game gone.
// When closed it writes "ticks <count> <microseconds>" to standard output:
// the ticks it ran and the time from the first to the last.
#include "bare_program.h"

namespace {

constexpr wchar_t gameTitle[] = L"Just Cause 2";
constexpr wchar_t ownTitle[] = L"Bare tick";
constexpr UINT_PTR tickTimer = 1;
constexpr UINT tickMilliseconds = 20;

// The keys of the 22 bindings that the trainer's default config.ini makes, in
// event order (F4 is bound twice).
constexpr int boundKeys[22] = {
    VK_F2,      VK_F3,      VK_F4,      VK_F4,      VK_F5,      VK_F6,      VK_F7,      VK_F8,
    VK_F9,      VK_HOME,    VK_END,     VK_PRIOR,   VK_NEXT,    VK_NUMPAD1, VK_NUMPAD2, VK_NUMPAD3,
    VK_NUMPAD4, VK_NUMPAD5, VK_NUMPAD6, VK_NUMPAD7, VK_NUMPAD8, VK_NUMPAD9,
};

DWORD gamePid = 0;
unsigned long long ticks = 0;
LARGE_INTEGER firstTick{}, lastTick{};
// Read by the compiler-proof sink below, so that no poll is optimised away.
volatile SHORT keySink = 0;

// The game's window (its process and title) or any window of this program.
bool hotkeysLive() {
  HWND front = GetForegroundWindow();
  if (!front) return false;
  DWORD process = 0;
  GetWindowThreadProcessId(front, &process);
  if (process == GetCurrentProcessId()) return true;
  wchar_t title[32];
  return process == gamePid && GetWindowTextW(front, title, 32) > 0 && lstrcmpW(title, gameTitle) == 0;
}

void tick() {
  if (bare::findGame() != gamePid) ExitProcess(25);
  if (hotkeysLive()) {
    SHORT any = 0;
    for (const int key : boundKeys) any |= GetAsyncKeyState(key);
    keySink = any;
  }
  QueryPerformanceCounter(ticks == 0 ? &firstTick : &lastTick);
  ++ticks;
}

// Decimal digits of `value` at `out`; returns the end.
char* putDecimal(char* out, unsigned long long value) {
  char digits[20];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (count > 0) *out++ = digits[--count];
  return out;
}

void reportTicks() {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  const unsigned long long micros =
      ticks > 1 ? static_cast<unsigned long long>(lastTick.QuadPart - firstTick.QuadPart) * 1000000ULL /
                      static_cast<unsigned long long>(frequency.QuadPart)
                : 0;
  char line[64] = "ticks ";
  char* end = putDecimal(line + 6, ticks);
  *end++ = ' ';
  end = putDecimal(end, micros);
  *end++ = '\n';
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), line, static_cast<DWORD>(end - line), &written, nullptr);
}

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_TIMER:
      if (wParam == tickTimer) tick();
      return 0;
    case WM_DESTROY:
      KillTimer(window, tickTimer);
      reportTicks();
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
  gamePid = bare::findGame();
  if (gamePid == 0) return 5;

  constexpr wchar_t className[] = L"BareTick";
  if (!bare::registerWindowClass(instance, className, windowProc)) return 1;
  HWND window = bare::createWindow(instance, className, ownTitle);
  if (!window) return 1;
  bare::show(window, showCommand);
  SetTimer(window, tickTimer, tickMilliseconds, nullptr);
  return bare::runMessageLoop();
}
