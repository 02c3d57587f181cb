// bench_probe: the Windows side of the Wine benchmarks. It reads the Windows
// clocks and starts programs from inside the Wine prefix, where no process
// start of the host gets in the way. One line per answer on standard output.
//
//   bench_probe clock
//     For every byte read from standard input, one line with the system time
//     (GetSystemTimePreciseAsFileTime, 100 ns units since 1601), so that the
//     host can bracket it between two readings of its own clock.
//
//   bench_probe startup <runs> <window class> <window title> <program> [<argument>...]
//     Starts the program <runs> times, one after another, and for each run
//     writes "startup <run> <microseconds> <exit code> <started> <shown>":
//     the time from just before CreateProcessW to the first poll that finds a
//     visible top-level window of that class with that exact title, the exit
//     code after the window was sent WM_CLOSE, and the performance counter at
//     those two moments (the system's, which the started program reads too).
//     A run that fails writes "failed <run> <reason>" and ends the probe with
//     exit code 1.
//
//     The class keeps the polls cheap: under Wine, looking for a title alone
//     asks the Wine server for the text of every top-level window, a dozen
//     calls every millisecond that the started program's own calls to the
//     server would wait behind; with the class the server hands over only
//     the windows of that class.
//
// Exit codes: 0 done, 1 a run failed, 3 bad usage.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

constexpr DWORD windowDeadlineMs = 60000;
constexpr DWORD exitDeadlineMs = 20000;
constexpr DWORD pauseBetweenRunsMs = 500;

void emit(const char* line, int length) {
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), line, static_cast<DWORD>(length), &written, nullptr);
}

int clock() {
  HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  char request;
  DWORD got = 0;
  while (ReadFile(in, &request, 1, &got, nullptr) && got == 1) {
    FILETIME now;
    GetSystemTimePreciseAsFileTime(&now);
    char line[32];
    emit(line, std::snprintf(line, sizeof line, "%llu\n",
                             static_cast<unsigned long long>(now.dwHighDateTime) << 32 | now.dwLowDateTime));
  }
  return 0;
}

std::wstring quoted(const wchar_t* argument) {
  std::wstring out = L"\"";
  for (const wchar_t* c = argument; *c; ++c) {
    if (*c == L'"') out += L'\\';
    out += *c;
  }
  return out + L"\"";
}

int fail(int run, const char* reason, unsigned long code) {
  char line[160];
  emit(line, std::snprintf(line, sizeof line, "failed %d %s (%lu)\n", run, reason, code));
  return 1;
}

HWND shownWindow(const wchar_t* windowClass, const wchar_t* title) {
  HWND window = FindWindowW(windowClass, title);
  return window && IsWindowVisible(window) ? window : nullptr;
}

int startup(int runs, const wchar_t* windowClass, const wchar_t* title, wchar_t** program, int programArgs) {
  std::wstring commandLine;
  for (int i = 0; i < programArgs; ++i) commandLine += (i ? L" " : L"") + quoted(program[i]);
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);

  for (int run = 1; run <= runs; ++run) {
    if (FindWindowW(windowClass, title)) return fail(run, "a window with the title is already there", 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    std::wstring mutableLine = commandLine;
    LARGE_INTEGER started, shown;
    QueryPerformanceCounter(&started);
    if (!CreateProcessW(nullptr, mutableLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
      return fail(run, "CreateProcessW failed", GetLastError());
    }
    CloseHandle(process.hThread);

    HWND window = nullptr;
    for (;;) {
      window = shownWindow(windowClass, title);
      QueryPerformanceCounter(&shown);
      if (window) break;
      if (WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0) {
        DWORD code = 0;
        GetExitCodeProcess(process.hProcess, &code);
        CloseHandle(process.hProcess);
        return fail(run, "the program ended before its window was shown; exit code", code);
      }
      if (static_cast<unsigned long long>(shown.QuadPart - started.QuadPart) * 1000 /
              static_cast<unsigned long long>(frequency.QuadPart) > windowDeadlineMs) {
        TerminateProcess(process.hProcess, 1);
        CloseHandle(process.hProcess);
        return fail(run, "no window within the deadline; ms", windowDeadlineMs);
      }
      Sleep(1);
    }

    PostMessageW(window, WM_CLOSE, 0, 0);
    DWORD code = 0;
    if (WaitForSingleObject(process.hProcess, exitDeadlineMs) != WAIT_OBJECT_0) {
      TerminateProcess(process.hProcess, 1);
      CloseHandle(process.hProcess);
      return fail(run, "the program did not end after WM_CLOSE; ms", exitDeadlineMs);
    }
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);

    const unsigned long long micros = static_cast<unsigned long long>(shown.QuadPart - started.QuadPart) *
                                      1000000ULL / static_cast<unsigned long long>(frequency.QuadPart);
    char line[160];
    emit(line, std::snprintf(line, sizeof line, "startup %d %llu %lu %lld %lld\n", run, micros,
                             static_cast<unsigned long>(code), static_cast<long long>(started.QuadPart),
                             static_cast<long long>(shown.QuadPart)));
    Sleep(pauseBetweenRunsMs);
  }
  return 0;
}

int usage() {
  const char text[] =
      "usage:\n"
      "  bench_probe clock\n"
      "  bench_probe startup <runs> <window class> <window title> <program> [<argument>...]\n";
  emit(text, sizeof text - 1);
  return 3;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc == 2 && std::wcscmp(argv[1], L"clock") == 0) return clock();
  if (argc >= 6 && std::wcscmp(argv[1], L"startup") == 0) {
    wchar_t* end = nullptr;
    const long runs = std::wcstol(argv[2], &end, 10);
    if (*end != L'\0' || runs < 1 || runs > 1000) return usage();
    return startup(static_cast<int>(runs), argv[3], argv[4], argv + 5, argc - 5);
  }
  return usage();
}
