// The end-to-end harness: a private X display and Wine prefix for the whole
// run, processes started and ended by pid, the inspector's answers parsed, the
// stand-in game's memory read from outside, and keys typed through xdotool.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/process.h"

namespace marrowkit::e2e {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Args = std::vector<std::string>;

inline constexpr const char* trainerTitle = "Marrowkit v3.05b1";
inline constexpr const char* gameTitle = "Just Cause 2";
inline constexpr const char* gameImage = "JustCause2.exe";

// Raised by a helper whose step could not be done at all (a missing window, an
// unreadable address); the test that called it fails with the message.
struct HarnessError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Polls `done` until it holds or the deadline passes. Deadlines only bound the
// wait; no test depends on how long anything takes.
bool eventually(const std::function<bool()>& done, std::chrono::milliseconds deadline = 15s);

struct RunResult {
  int exitCode = -1;  // -1: did not end before the deadline (it was killed)
  std::string out;
};

// A process that the harness started. Destroying it kills it.
class Child {
 public:
  Child(const Args& argv, const std::filesystem::path& cwd, const std::filesystem::path& output);
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child();

  pid_t pid() const { return pid_; }
  // The exit status once the process has ended; nothing while it runs.
  std::optional<int> exitCode();
  std::optional<int> waitForExit(std::chrono::milliseconds deadline);
  void kill();

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
};

RunResult run(const Args& argv, std::chrono::milliseconds deadline = 30s,
              const std::filesystem::path& cwd = {});

// Which build of the Windows programs a run tests, and with it which Wine
// loader runs them: the 32-bit one, or the 64-bit one with a win64 prefix,
// which works on kernels that run no 32-bit programs.
enum class Architecture { i686, x86_64 };

// The display and the Wine prefix, made once for the whole run.
class WineWorld {
 public:
  static WineWorld& get();

  void setArchitecture(Architecture architecture) { architecture_ = architecture; }
  Architecture architecture() const { return architecture_; }
  // Only a 32-bit stand-in game can enter the trainer's 32-bit routines;
  // the x86-64 one lays them out and leaves every request pending.
  bool gameRunsInjectedCode() const { return architecture_ == Architecture::i686; }
  // The Wine loader and server of the architecture.
  std::string loader() const;
  std::string server() const;

  void start();  // Xvfb on a free display from :93 up, a fresh prefix
  void stop();   // wineserver -k, Xvfb ended, temporary files removed

  std::filesystem::path bin(const std::string& exe) const { return binDir_ / exe; }
  const std::filesystem::path& root() const { return root_; }
  const std::string& display() const { return display_; }

  // Runs a Windows program to its end.
  RunResult wine(const Args& args, std::chrono::milliseconds deadline = 30s);
  std::unique_ptr<Child> startWine(const Args& args, const std::filesystem::path& cwd,
                                   const std::filesystem::path& output);

  void setBinDir(std::filesystem::path dir) { binDir_ = std::move(dir); }

 private:
  Architecture architecture_ = Architecture::i686;
  std::filesystem::path binDir_;
  std::filesystem::path root_;
  std::string display_;
};

// --- the inspector's answers ---------------------------------------------------

struct Record {
  std::string kind;
  std::map<std::string, std::string> fields;
  const std::string& operator[](const std::string& name) const;
  int number(const std::string& name) const;
};

struct Answer {
  int exitCode = -1;
  std::vector<Record> records;
  std::string raw;
  const Record* first(const std::string& kind) const;
};

Answer inspect(const Args& args);
// Like inspect, but a failing exit code is a harness error.
Answer inspectOk(const Args& args);

struct Control {
  int id = 0, parent = 0;
  std::string className;
  bool visible = false;
  int x = 0, y = 0, w = 0, h = 0, clientW = 0, clientH = 0;
  std::uint32_t style = 0;
  int limit = -1, pos = -1, min = -1, max = -1;
  int itemHeight = -1;  // list boxes
  std::string text;
};

struct ListItem {
  int index = 0;
  int mark = 0;
  bool selected = false;
  std::string text;
};

// One look at a top-level window and all its descendants.
struct WindowTree {
  bool found = false;
  bool visible = false;
  std::string title;
  int x = 0, y = 0, w = 0, h = 0;  // the window, frame included, on the screen
  int clientW = 0, clientH = 0;
  std::uint32_t style = 0;
  std::map<int, Control> controls;
  std::map<int, std::vector<ListItem>> lists;
  std::vector<std::string> tabs;
  int selectedTab = -1;

  const Control& at(int id) const;
  std::string text(int id) const { return at(id).text; }
  std::vector<int> marks(int listId) const;
};

WindowTree windowTree(const std::string& title);
std::string controlText(int id);  // of the trainer's window

// --- the stand-in game's memory --------------------------------------------------

std::vector<std::uint8_t> readGame(GameAddress address, std::size_t length);
void writeGame(GameAddress address, const std::vector<std::uint8_t>& bytes);
std::uint8_t gameByte(GameAddress address);
std::uint32_t gameU32(GameAddress address);
std::int32_t gameI32(GameAddress address);
float gameFloat(GameAddress address);

std::vector<std::uint8_t> bytesOf(const std::string& hex);  // "E9 42 01" -> bytes
std::string hexOf(const std::vector<std::uint8_t>& bytes);  // bytes -> "E9 42 01"
std::vector<std::uint8_t> le32(std::uint32_t value);
std::vector<std::uint8_t> leFloat(float value);

// --- the keyboard and the focus ----------------------------------------------------

// Makes a top-level Wine window the foreground window, as a click on it would.
void bringToFront(const std::string& title);
// The title and window class of the foreground window.
struct Foreground {
  std::string title, windowClass;
};
Foreground foreground();
// Holds the keys (xdotool key names) down together for about 100 ms.
void pressKeys(const Args& keys);
// Reads every key's "pressed since the last call" bit away, so that a test
// starts with none left over from the one before.
void clearKeys();
// Needs a Wine window in front.
void switchNumLockOn();

}  // namespace marrowkit::e2e
