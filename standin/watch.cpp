#include "standin/watch.h"

#include <windows.h>

#include <cstdio>

namespace standin {
namespace {

using DelayExecution = LONG(WINAPI*)(BOOLEAN alertable, LARGE_INTEGER* interval);

struct Watch {
  GameAddress address;
  HANDLE out;
  // Sleep waits at least a millisecond; ntdll's own wait takes a finer
  // interval (under Wine, a few hundred microseconds). Empty where it is missing.
  DelayExecution delay;
};

unsigned long long now() {
  FILETIME time;
  GetSystemTimePreciseAsFileTime(&time);
  return static_cast<unsigned long long>(time.dwHighDateTime) << 32 | time.dwLowDateTime;
}

void writeLine(HANDLE out, const char* line, int length) {
  DWORD written = 0;
  WriteFile(out, line, static_cast<DWORD>(length), &written, nullptr);
}

void pause(const Watch& watch) {
  if (watch.delay) {
    LARGE_INTEGER interval;
    interval.QuadPart = -1000;  // 100 microseconds, relative
    watch.delay(FALSE, &interval);
  } else {
    Sleep(1);
  }
}

DWORD WINAPI runWatch(void* parameter) {
  const Watch watch = *static_cast<Watch*>(parameter);
  delete static_cast<Watch*>(parameter);
  const volatile std::uint8_t* byte = at(watch.address);
  char line[128];
  std::uint8_t seen = *byte;
  unsigned long long previousPoll = now();
  writeLine(watch.out, line,
            std::snprintf(line, sizeof line, "watch 0x%08X %02X %llu\n",
                          static_cast<unsigned>(watch.address), seen, previousPoll));
  for (;;) {
    pause(watch);
    const std::uint8_t value = *byte;
    const unsigned long long poll = now();
    if (value != seen) {
      writeLine(watch.out, line,
                std::snprintf(line, sizeof line, "change %llu %llu %02X %02X\n", poll, previousPoll,
                              seen, value));
      seen = value;
    }
    previousPoll = poll;
  }
}

}  // namespace

bool startWatch(GameAddress address) {
  auto* watch = new Watch{address, GetStdHandle(STD_OUTPUT_HANDLE),
                          reinterpret_cast<DelayExecution>(reinterpret_cast<void*>(
                              GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtDelayExecution")))};
  HANDLE thread = CreateThread(nullptr, 0, runWatch, watch, 0, nullptr);
  if (thread == nullptr) {
    delete watch;
    return false;
  }
  CloseHandle(thread);
  return true;
}

}  // namespace standin
