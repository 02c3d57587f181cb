// A fake game process for the unit tests: mapped regions of memory, a log of
// every call on the game (process snapshots, opens, reads and writes), chosen
// reads and writes that fail (by address, or by the number of the call), and a
// count of the handles that were opened and closed.
#pragma once

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/process.h"

namespace marrowkit::testing {

using Bytes = std::vector<std::uint8_t>;

struct ReadCall {
  GameAddress address;
  std::size_t size;
};

struct WriteCall {
  GameAddress address;
  std::vector<std::uint8_t> bytes;
  bool succeeded;
};

enum class AccessKind { snapshot, open, read, write };

// One call on the game: a snapshot of the processes, an open of the game
// (address: the process id), a read or a write (bytes: what it wrote).
struct Access {
  AccessKind kind;
  GameAddress address;
  std::size_t size;
  bool succeeded;
  std::vector<std::uint8_t> bytes = {};
  bool operator==(const Access&) const = default;
};

class FakeGame {
 public:
  // Makes [address, address + size) readable and writable, filled with `fill`.
  void map(GameAddress address, std::size_t size, std::uint8_t fill = 0) {
    Page* page = nullptr;
    for (std::size_t i = 0; i < size; ++i) setByte(page, GameAddress(address + i), fill);
  }
  // Writes bytes, mapping them where they were not.
  void poke(GameAddress address, const std::vector<std::uint8_t>& data) {
    Page* page = nullptr;
    for (std::size_t i = 0; i < data.size(); ++i) setByte(page, GameAddress(address + i), data[i]);
  }
  template <class T>
  void pokeValue(GameAddress address, const T& value) {
    std::vector<std::uint8_t> data(sizeof(T));
    std::memcpy(data.data(), &value, sizeof(T));
    poke(address, data);
  }
  std::vector<std::uint8_t> peek(GameAddress address, std::size_t size) const {
    std::vector<std::uint8_t> out(size);
    copyOut(address, out.data(), size);
    return out;
  }
  template <class T>
  T peekValue(GameAddress address) const {
    T value;
    auto data = peek(address, sizeof(T));
    std::memcpy(&value, data.data(), sizeof(T));
    return value;
  }
  bool mapped(GameAddress address, std::size_t size) const {
    const Page* page = nullptr;
    for (std::size_t i = 0; i < size; ++i) {
      const GameAddress a = GameAddress(address + i);
      if (!page || a % Page::size == 0) {
        const auto found = pages_.find(a / Page::size);
        if (found == pages_.end()) return false;
        page = &found->second;
      }
      if (!page->mapped[a % Page::size]) return false;
    }
    return true;
  }

  // A read or write call whose range touches one of these addresses fails.
  void failReadAt(GameAddress address) { failingReads_.insert(address); }
  void failWriteAt(GameAddress address) { failingWrites_.insert(address); }
  void refuseOpen(bool refuse = true) { refuseOpen_ = refuse; }

  // A call on a handle that did not open fails, as every call does then.
  bool read(GameAddress address, void* out, std::size_t size, bool handleOpen = true) {
    ++readCalls;
    if (handleOpen) reads.push_back({address, size});
    const bool fails = injectedFailure() || !handleOpen || touches(failingReads_, address, size) ||
                       !mapped(address, size);
    accesses.push_back({AccessKind::read, address, size, !fails});
    if (fails) return false;
    copyOut(address, static_cast<std::uint8_t*>(out), size);
    return true;
  }
  bool write(GameAddress address, const void* data, std::size_t size, bool handleOpen = true) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    WriteCall call{address, std::vector<std::uint8_t>(p, p + size), false};
    const bool fails = injectedFailure() || !handleOpen || touches(failingWrites_, address, size) ||
                       !mapped(address, size);
    if (!fails) {
      poke(address, call.bytes);
      call.succeeded = true;
    }
    accesses.push_back({AccessKind::write, address, size, call.succeeded, call.bytes});
    writes.push_back(call);
    return call.succeeded;
  }

  // A snapshot of the running processes, and an open of the game: either can
  // fail as a read or a write can (numbered with them).
  bool snapshotCall() {
    const bool fails = injectedFailure();
    if (logProcessCalls) accesses.push_back({AccessKind::snapshot, 0, 0, !fails});
    return !fails;
  }
  bool openCall(ProcessId pid) {
    const bool fails = injectedFailure() || refuseOpen_;
    if (logProcessCalls) accesses.push_back({AccessKind::open, pid, 0, !fails});
    return !fails;
  }
  // Off for a benchmark of the timer tick, whose snapshot every tick would
  // otherwise grow the log without end.
  bool logProcessCalls = true;

  // Decides whether the n-th call (snapshots, opens, reads and writes counted
  // together from 1) fails, whatever its address: a game that quits, a page
  // that goes away, a system out of handles.
  std::function<bool(std::size_t n)> failCall;
  std::vector<Access> accesses;  // every call, in order

  std::vector<WriteCall> writes;  // every write call, in order
  std::vector<ReadCall> reads;    // every read call of an open handle, in order
  int readCalls = 0;
  int handlesOpened = 0;
  int handlesClosed = 0;
  bool refusesOpen() const { return refuseOpen_; }

 private:
  bool injectedFailure() const { return failCall && failCall(accesses.size() + 1); }
  static bool touches(const std::set<GameAddress>& set, GameAddress address, std::size_t size) {
    for (GameAddress a : set)
      if (a >= address && std::uint64_t(a) < std::uint64_t(address) + size) return true;
    return false;
  }
  // Memory in small pages, each byte mapped or not: cheap to set up and to copy.
  struct Page {
    static constexpr GameAddress size = 256;
    std::array<std::uint8_t, size> bytes{};
    std::bitset<size> mapped;
  };
  void copyOut(GameAddress address, std::uint8_t* out, std::size_t size) const {
    const Page* page = nullptr;
    for (std::size_t i = 0; i < size; ++i) {
      const GameAddress a = GameAddress(address + i);
      if (!page || a % Page::size == 0) page = &pages_.at(a / Page::size);
      if (!page->mapped[a % Page::size]) throw std::out_of_range("peek at an unmapped address");
      out[i] = page->bytes[a % Page::size];
    }
  }
  // `page` caches the page of the byte before, for runs of bytes.
  void setByte(Page*& page, GameAddress a, std::uint8_t value) {
    if (!page || a % Page::size == 0) page = &pages_[a / Page::size];
    page->bytes[a % Page::size] = value;
    page->mapped.set(a % Page::size);
  }
  std::map<GameAddress, Page> pages_;
  std::set<GameAddress> failingReads_;
  std::set<GameAddress> failingWrites_;
  bool refuseOpen_ = false;
};

// One handle of the fake game; closing is counted by the destructor.
class FakeGameMemory : public GameMemory {
 public:
  FakeGameMemory(FakeGame& game, bool opened) : game_(game), opened_(opened) {
    if (opened_) ++game_.handlesOpened;
  }
  ~FakeGameMemory() override {
    if (opened_) ++game_.handlesClosed;
  }
  bool opened() const override { return opened_; }
  bool read(GameAddress address, void* out, std::size_t size) override {
    return game_.read(address, out, size, opened_);
  }
  bool write(GameAddress address, const void* data, std::size_t size) override {
    return game_.write(address, data, size, opened_);
  }

 private:
  FakeGame& game_;
  bool opened_;
};

struct ProcessEntry {
  ProcessId pid = 0;
  std::wstring exeName;
};

inline constexpr ProcessId fakeGamePid = 1234;  // the fake game's process id

class FakeProcesses : public GameProcesses {
 public:
  explicit FakeProcesses(FakeGame& game) : game(game) {}

  void forEachProcess(ProcessVisitor& visitor) override {
    ++snapshots;
    if (!game.snapshotCall()) return;  // no snapshot: no process seen
    for (const ProcessEntry& entry : processList) {
      ++visited;
      if (!visitor.visit(entry.pid, entry.exeName)) return;
    }
  }
  std::unique_ptr<GameMemory> open(ProcessId pid) override {
    lastOpenedPid = pid;
    const bool known = std::any_of(processList.begin(), processList.end(),
                                   [&](const ProcessEntry& e) { return e.pid == pid; });
    const bool opened = game.openCall(pid);
    return std::make_unique<FakeGameMemory>(game, known && opened);
  }
  DebugPrivilegeResult enableDebugPrivilege() override { return debugPrivilege; }

  FakeGame& game;
  std::vector<ProcessEntry> processList{{4, L"System"}, {fakeGamePid, L"JustCause2.exe"}};
  DebugPrivilegeResult debugPrivilege = DebugPrivilegeResult::enabled;
  ProcessId lastOpenedPid = 0;
  int snapshots = 0;  // walks taken
  int visited = 0;    // entries shown to a visitor, over all walks
};

}  // namespace marrowkit::testing
