// The stand-in game's entry point and its window, which shows live what the
// trainer changes in the game's memory.
#include <windows.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "standin/game_loop.h"
#include "standin/layout.h"
#include "standin/watch.h"

namespace standin {
namespace {

namespace m = jc2;

constexpr UINT_PTR refreshTimer = 1;
constexpr UINT refreshMilliseconds = 200;
constexpr int shownSpawns = 5;

class Text {
 public:
  void line(const char* format, ...) __attribute__((format(printf, 2, 3))) {
    char buffer[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    text_ += buffer;
    text_ += "\r\n";
  }
  const std::string& str() const { return text_; }

 private:
  std::string text_;
};

const char* formName(GroupForm form) {
  switch (form) {
    case GroupForm::applied: return "applied";
    case GroupForm::removed: return "removed";
    case GroupForm::mixed: return "mixed";
    case GroupForm::unreachable: return "(not reachable)";
  }
  return "?";
}

const char* formName(HookForm form) {
  switch (form) {
    case HookForm::original: return "game's own code";
    case HookForm::installed: return "hook installed";
    case HookForm::changed: return "CHANGED";
  }
  return "?";
}

void describePlayer(Text& text) {
  const auto firstLink = pointerAt(m::playerStaticPointer);
  if (!firstLink) {
    text.line("No world loaded (first link 0x%08X)", peek<std::uint32_t>(m::playerStaticPointer));
    return;
  }
  const auto block = pointerAt(*firstLink + m::chain::playerBlockLink);
  if (!block || !inArea(*block + m::player_block::chaos, 4)) {
    text.line("No player block (link 0x%08X)", *firstLink);
    return;
  }
  text.line("Player block 0x%08X", *block);
  text.line("  money %d  chaos %d  weapon %d  armor %d  vehicle %d",
            peek<std::int32_t>(*block + m::player_block::money),
            peek<std::int32_t>(*block + m::player_block::chaos),
            peek<std::int32_t>(*block + m::player_block::weaponParts),
            peek<std::int32_t>(*block + m::player_block::armorParts),
            peek<std::int32_t>(*block + m::player_block::vehicleParts));
  const auto entity = recordAddress(Reach::playerEntity);
  if (!entity || !inArea(*entity + m::player_entity::positionZ, 4)) {
    text.line("  player entity not reachable");
    return;
  }
  text.line("  crosshair bytes %u %u  position %.1f %.1f %.1f",
            peek<std::uint8_t>(*entity + m::player_entity::crosshair1),
            peek<std::uint8_t>(*entity + m::player_entity::crosshair2),
            peek<float>(*entity + m::player_entity::positionX),
            peek<float>(*entity + m::player_entity::positionY),
            peek<float>(*entity + m::player_entity::positionZ));
}

void describeRecords(Text& text) {
  const auto time = recordAddress(Reach::timeRecord);
  if (time && inArea(*time + m::time_record::running, 1)) {
    text.line("Time  hour %.2f  speed %.1f  running %u",
              peek<float>(*time + m::time_record::hour),
              peek<float>(*time + m::time_record::speed),
              peek<std::uint8_t>(*time + m::time_record::running));
  } else {
    text.line("Time  record not reachable");
  }
  const auto heat = pointerAt(m::heatPointerAddress);
  if (heat && inArea(*heat + m::heat_record::level, 4)) {
    text.line("Heat  level %.2f  active %u", peek<float>(*heat + m::heat_record::level),
              peek<std::uint8_t>(*heat + m::heat_record::active));
  } else {
    text.line("Heat  record not reachable");
  }
}

void describePatches(Text& text) {
  const auto& groups = patchGroups();
  for (std::size_t i = 0; i < groups.size(); i += 2) {
    std::string pair;
    for (std::size_t j = i; j < i + 2 && j < groups.size(); ++j) {
      char cell[64];
      std::snprintf(cell, sizeof cell, "  %-19s %-8s", groups[j].name,
                    formName(currentForm(groups[j])));
      pair += cell;
    }
    text.line("%s", pair.c_str());
  }
}

void describeHooks(Text& text) {
  for (const HookSite& hook : hookSites()) {
    text.line("  %-16s %-15s  routine %s", hook.name, formName(currentForm(hook)),
              caveFilled(hook) ? "in place" : "absent");
  }
  text.line("  request flag %u  kind %d  object %d  vehicle id %d",
            peek<std::uint8_t>(m::spawnRequestAddress), peek<std::int32_t>(m::spawnKindAddress),
            peek<std::int32_t>(m::spawnObjectAddress), peek<std::int32_t>(m::vehicleIdAddress));
}

void describeLoop(Text& text) {
  const LoopFaults& faults = loopFaults();
  text.line("Game-loop passes %u   spawner flag %u", peek<std::uint32_t>(loopPassCounter),
            peek<std::uint8_t>(spawnerObject + spawnerFlagOffset));
  if (!runsInjectedCode) {
    text.line("  x86-64 build: the hook sites are not entered, the injected");
    text.line("  32-bit routines never run, so nothing spawns");
  }
  const std::uint32_t lost = faults.loopValueLost, wrong = faults.wrongSpawnerObject,
                      refused = faults.vehicleAnswerLost, unfinished = faults.spawnWithoutFinish,
                      full = faults.logFull;
  if (lost + wrong + refused != 0) {
    text.line("  FAULT passes: eax lost %u, spawner ecx %u, vehicle answer %u", lost, wrong,
              refused);
  }
  if (unfinished + full != 0) {
    text.line("  FAULT spawns: unfinished %u, not logged (log full) %u", unfinished, full);
  }
}

void describeSpawns(Text& text) {
  const auto count = peek<std::uint32_t>(spawnLog);
  text.line("Spawns %u", count);
  const std::uint32_t first = count > shownSpawns ? count - shownSpawns : 0;
  for (std::uint32_t i = first; i < count && i < spawnLogCapacity; ++i) {
    const auto entry = peek<SpawnLogEntry>(spawnLogEntries + i * sizeof(SpawnLogEntry));
    text.line("  #%-2u %-7s number %d  vehicle id %d  at %.1f %.1f %.1f", i + 1,
              entry.kind == 1 ? "vehicle" : "object", entry.number, entry.vehicleId, entry.x,
              entry.y, entry.z);
  }
}

std::string describeGame(const std::string& started) {
  Text text;
  text.line("%s", started.c_str());
  text.line("%s", "");
  describePlayer(text);
  describeRecords(text);
  text.line("%s", "");
  text.line("Patches");
  describePatches(text);
  text.line("%s", "");
  text.line("Injected routines");
  describeHooks(text);
  text.line("%s", "");
  describeLoop(text);
  describeSpawns(text);
  return text.str();
}

std::string describeOptions(const Options& options) {
  std::string text = "Stand-in game, started with ";
  switch (options.world) {
    case World::loaded: text += "a loaded world"; break;
    case World::noWorld: text += "no world"; break;
    case World::noPlayerBlock: text += "no player block"; break;
  }
  if (options.worldAfterMilliseconds) {
    char later[48];
    std::snprintf(later, sizeof later, ", the world after %u ms",
                  static_cast<unsigned>(*options.worldAfterMilliseconds));
    text += later;
  }
  if (options.patched) text += ", patches applied";
  if (options.watched) {
    char watched[48];
    std::snprintf(watched, sizeof watched, ", timing changes of 0x%08X",
                  static_cast<unsigned>(*options.watched));
    text += watched;
  }
  return text;
}

struct WindowState {
  std::string started;
  HWND label = nullptr;
  HFONT font = nullptr;
  std::string shown;
};

void refresh(WindowState& state) {
  std::string text = describeGame(state.started);
  if (text == state.shown) return;
  state.shown = std::move(text);
  SetWindowTextA(state.label, state.shown.c_str());
}

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* state = reinterpret_cast<WindowState*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  switch (message) {
    case WM_CREATE: {
      state = static_cast<WindowState*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
      SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
      RECT client;
      GetClientRect(window, &client);
      state->label = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX,
                                     6, 4, client.right - 12, client.bottom - 8, window, nullptr,
                                     nullptr, nullptr);
      // The columns line up only in a fixed-pitch font.
      state->font = CreateFontW(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                FIXED_PITCH | FF_MODERN, L"Courier New");
      SendMessageW(state->label, WM_SETFONT,
                   reinterpret_cast<WPARAM>(state->font ? state->font
                                                        : GetStockObject(ANSI_FIXED_FONT)),
                   FALSE);
      refresh(*state);
      SetTimer(window, refreshTimer, refreshMilliseconds, nullptr);
      return 0;
    }
    case WM_SIZE:
      if (state && state->label) {
        MoveWindow(state->label, 6, 4, LOWORD(lParam) - 12, HIWORD(lParam) - 8, TRUE);
      }
      return 0;
    case WM_TIMER:
      if (state && wParam == refreshTimer) refresh(*state);
      return 0;
    case WM_DESTROY:
      KillTimer(window, refreshTimer);
      if (state && state->font) DeleteObject(state->font);
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// Loads the world late, and says when on standard output in the watch's
// clock and units, so that a test can put the trainer's writes before or
// after it: `world <time>`.
DWORD WINAPI loadWorldLater(void* parameter) {
  Sleep(static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(parameter)));
  loadWorld();
  FILETIME time;
  GetSystemTimePreciseAsFileTime(&time);
  char line[64];
  const int length = std::snprintf(
      line, sizeof line, "world %llu\n",
      static_cast<unsigned long long>(time.dwHighDateTime) << 32 | time.dwLowDateTime);
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), line, static_cast<DWORD>(length), &written, nullptr);
  return 0;
}

bool startWorldTimer(std::uint32_t milliseconds) {
  HANDLE thread = CreateThread(nullptr, 0, loadWorldLater,
                               reinterpret_cast<void*>(static_cast<std::uintptr_t>(milliseconds)),
                               0, nullptr);
  if (thread == nullptr) return false;
  CloseHandle(thread);
  return true;
}

int fail(const char* why) {
  std::fprintf(stderr, "JustCause2 stand-in: %s\n", why);
  return 2;
}

}  // namespace
}  // namespace standin

int main(int argc, char** argv) {
  using namespace standin;
  const auto options = parseOptions(std::vector<std::string_view>(argv + 1, argv + argc));
  if (!options) {
    return fail(
        "usage: JustCause2.exe [--no-world | --world-after <ms>] [--no-player-block] [--patched] "
        "[--watch <hex address>]");
  }
  if (standinGameArea != at(areaBegin)) return fail("the game's area is not at its address");
  DWORD previous = 0;
  if (!VirtualProtect(at(areaBegin), areaEnd - areaBegin, PAGE_EXECUTE_READWRITE, &previous)) {
    return fail("the game's area cannot be made executable");
  }
  initialiseGameMemory(*options);
  installGameCode();
  if (options->watched && !startWatch(*options->watched)) return fail("the watch cannot be started");
  if (options->worldAfterMilliseconds && !startWorldTimer(*options->worldAfterMilliseconds)) {
    return fail("the world's timer cannot be started");
  }

  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = windowProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = L"MarrowkitStandInGame";
  if (!RegisterClassW(&windowClass)) return fail("the window class cannot be registered");

  WindowState state;
  state.started = describeOptions(*options);
  HWND window = CreateWindowExW(0, windowClass.lpszClassName, L"Just Cause 2",
                                WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 520, 480,
                                nullptr, nullptr, instance, &state);
  if (!window) return fail("the window cannot be created");
  ShowWindow(window, SW_SHOWNORMAL);

  // The game's main loop, on the thread that made the window: the window's
  // messages, then a pass through the game's code, about every 10 ms. Wine
  // writes another process's memory a long at a time with that process's
  // first thread stopped, so code run here never meets a half-written hook;
  // a second thread could (20,000 hook writes crashed a loop run on one).
  for (;;) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) return 0;
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    passGameLoop();
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
}
