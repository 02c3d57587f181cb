// The recorder of start-up marks for the programs that the Wine benchmark times step by step:
// the trainer's timed build and bare_startup.exe. A mark keeps the performance
// counter in memory; the marks are written only when the program ends through
// its return from WinMain, to "startup_marks.txt" in the working directory, so
// that writing them costs the start-up nothing:
//
//   frequency <counts per second>
//   <counter> <step>          one line per mark, in order
//
// The performance counter is the whole system's, so the counters compare
// with those of the program that started this one.
#include <windows.h>

#include <cstdio>

#include "app/startup_marks.h"

namespace marrowkit {

namespace {

struct Mark {
  const char* step;
  LARGE_INTEGER counter;
};

constexpr int maxMarks = 128;
Mark marks[maxMarks];
int markCount = 0;

struct WriteAtExit {
  ~WriteAtExit() {
    HANDLE file = CreateFileW(L"startup_marks.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    char line[160];
    DWORD written = 0;
    int length = std::snprintf(line, sizeof line, "frequency %lld\n", static_cast<long long>(frequency.QuadPart));
    WriteFile(file, line, static_cast<DWORD>(length), &written, nullptr);
    for (int i = 0; i < markCount; ++i) {
      length = std::snprintf(line, sizeof line, "%lld %s\n", static_cast<long long>(marks[i].counter.QuadPart),
                             marks[i].step);
      WriteFile(file, line, static_cast<DWORD>(length), &written, nullptr);
    }
    CloseHandle(file);
  }
} writeAtExit;

void record(const char* step) {
  if (markCount == maxMarks) return;
  QueryPerformanceCounter(&marks[markCount].counter);
  marks[markCount].step = step;
  ++markCount;
}

// Installed during static initialisation, before the first mark.
struct Install {
  Install() { startupMarkSink = record; }
} install;

}  // namespace

}  // namespace marrowkit
