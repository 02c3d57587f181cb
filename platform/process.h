// The seam to the game process: find it by image name, open it, read and write
// its memory. The Win32 implementation lives in windows/process.cpp; tests use a
// fake game memory.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

namespace marrowkit {

using GameAddress = std::uint32_t;  // absolute address in the 32-bit game
using ProcessId = std::uint32_t;    // 0: no game process

static_assert(std::endian::native == std::endian::little,
              "game values are copied as they lie in memory (little-endian)");

// One open handle of the game process. Destroying the object closes the
// handle, so no path of an operation can leak it.
class GameMemory {
 public:
  virtual ~GameMemory() = default;

  // Whether the open produced a handle. Only the start-up looks at this; a
  // failed open otherwise shows up as failing reads and writes.
  virtual bool opened() const = 0;
  // Called by the start-up (the player block), the wait for the map (--wait,
  // the player chain once a second), the read-back (at start-up and
  // on each activation), the patches' pointer cells and the heat and hour
  // edits (their records), on the window's thread: reads `size` bytes at
  // `address`; true only when all of them were read.
  virtual bool read(GameAddress address, void* out, std::size_t size) = 0;
  // Called by the placing of the injected routines at start-up, and by every
  // operation a user starts (a patch, an edit, the hour, a spawn), on the
  // window's thread: writes `size` bytes at `address` in one call; true only
  // when all were written. Each caller reports a false one itself
  // ("COULDN'T WRITE TO MEMORY!" or the injection's own text).
  virtual bool write(GameAddress address, const void* data, std::size_t size) = 0;

  template <class T>
  bool readValue(GameAddress address, T& out) {
    static_assert(std::is_trivially_copyable_v<T>);
    return read(address, &out, sizeof(T));
  }
  template <class T>
  bool writeValue(GameAddress address, const T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    return write(address, &value, sizeof(T));
  }
};

// The name held in a fixed buffer: up to its first NUL, or all of it when
// it has none (a snapshot entry's name is not trusted to be terminated).
inline std::wstring_view nameInBuffer(const wchar_t* buffer, std::size_t capacity) {
  return {buffer, static_cast<std::size_t>(std::find(buffer, buffer + capacity, L'\0') - buffer)};
}

// Sees the running processes one by one, in snapshot order.
class ProcessVisitor {
 public:
  // `exeName` is the file name without a path, as the snapshot gives it,
  // valid during the call only. Returns false to stop the walk.
  virtual bool visit(ProcessId pid, std::wstring_view exeName) = 0;

 protected:
  ~ProcessVisitor() = default;
};

// Where enabling the debug privilege stopped.
enum class DebugPrivilegeResult {
  enabled,
  tokenNotOpened,     // "Failed - Code #0"
  privilegeUnknown,   // "Failed - Code #1"
  adjustFailed,       // "Failed - Code #2"
};

class GameProcesses {
 public:
  virtual ~GameProcesses() = default;

  // Called by FindProcess (game/process_access.h): once by the start-up to
  // find the game (with --wait, once a second until the map is loaded), then
  // on every timer tick and activation to see whether it is still there. Takes a fresh snapshot of the running processes and shows
  // them to the visitor in order; shows none when no snapshot could be taken.
  // Runs on every tick, so it keeps no copy of the names.
  virtual void forEachProcess(ProcessVisitor& visitor) = 0;
  // Called by Session::openGame, with the id the start-up found: once by
  // the start-up for all its steps, once per activation for the read-back,
  // and once per operation a user starts; and with --wait by each look for
  // the map (app/waiting.cpp), once a second, closed again at once. Opens a process with all access
  // rights, not inheritable. Never null: an object whose opened() is false
  // stands for a failed open.
  virtual std::unique_ptr<GameMemory> open(ProcessId pid) = 0;
  // Called once, by the start-up before it looks for the game
  // (EnableDebugPriv): enables SeDebugPrivilege for the trainer's own
  // process. A failure does not stop the start-up; it is only reported.
  virtual DebugPrivilegeResult enableDebugPrivilege() = 0;
};

}  // namespace marrowkit
