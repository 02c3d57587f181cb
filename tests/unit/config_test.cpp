// Reading config.ini into the bindings, the sound switch and the spawn boxes,
// and writing it with its defaults only when there is no such file.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <numeric>
#include <string>
#include <vector>

#include "hotkeys/config_reader.h"
#include "hotkeys/runtime_config_files.h"
#include "hotkeys/keys.h"
#include "hotkeys/polling.h"
#include "support/documented_events.h"
#include "support/fake_config_files.h"
#include "support/fake_game.h"
#include "support/fake_window.h"
#include "support/hotkey_state.h"

namespace marrowkit {
namespace {

namespace fs = std::filesystem;

// The program's own files, on a real folder.
marrowkit::RuntimeConfigFiles runtimeFiles;
using testing::FakeConfigFiles;
using testing::FakeGame;
using testing::FakeProcesses;
using testing::FakeWindow;

std::string fileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct ConfigTest : ::testing::Test {
  FakeGame game;
  FakeProcesses processes{game};
  FakeWindow window;
  Session session{processes, window};
  fs::path dir;

  // A window and session of their own, as at the next start: the bindings
  // and the sound switch back at their defaults.
  struct NextStart {
    explicit NextStart(GameProcesses& processes) : session{processes, window} {
      testing::resetHotkeyState();
    }
    FakeWindow window;
    Session session;
  };
  fs::path path;

  void SetUp() override {
    testing::resetHotkeyState();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = fs::path(::testing::TempDir()) / (std::string("marrowkit_config_") + info->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    path = dir / "config.ini";
  }
  void TearDown() override {
    testing::resetHotkeyState();
    fs::remove_all(dir);
  }

  void writeFile(const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  void load() { loadConfig(session, runtimeFiles, path.string().c_str()); }
  void loadText(const std::string& bytes) {
    writeFile(bytes);
    load();
  }
};

namespace documented = testing::documented;

void expectDefaultsInForce(const FakeWindow& window) {
  for (const documented::Event& e : documented::events) {
    SCOPED_TRACE(e.name);
    const key& r = keyBinds.keys[e.value];
    EXPECT_EQ(r.keyCode, e.defaultCode);
    EXPECT_FALSE(r.shift || r.alt || r.ctrl);
  }
  EXPECT_TRUE(sounds);
  for (int n = 1; n <= 9; ++n) EXPECT_EQ(window.text(spawnBox(n)), documented::defaultSpawnTexts[n - 1]) << n;
}

void expectNothingConfigured(const FakeWindow& window) {
  for (const key& r : keyBinds.keys) EXPECT_EQ(r.keyCode, -1);
  EXPECT_FALSE(sounds);
  for (int n = 1; n <= 9; ++n) EXPECT_EQ(window.text(spawnBox(n)), "") << n;
}

// The 73 lines a first start writes, as the file holds them on disk.
const std::string defaultFileBytes = documented::defaultConfigText("\r\n");

TEST_F(ConfigTest, MissingFileIsCreatedWithCrLfLinesAndItsDefaultsApply) {
  load();
  EXPECT_EQ(fileBytes(path), defaultFileBytes);
  expectDefaultsInForce(window);
}

TEST_F(ConfigTest, CreatedFileIsReadAgainOnTheNextStart) {
  load();
  const std::string written = fileBytes(path);
  NextStart next{processes};
  loadConfig(next.session, runtimeFiles, path.string().c_str());
  expectDefaultsInForce(next.window);
  EXPECT_EQ(fileBytes(path), written);
}

TEST_F(ConfigTest, EmptyFileBindsNothingAndStaysEmpty) {
  loadText("");
  expectNothingConfigured(window);
  EXPECT_EQ(fs::file_size(path), 0u);
}

TEST_F(ConfigTest, FileThatCannotBeCreatedLeavesNothingAndTheDefaultsHold) {
  path = dir / "missing-folder" / "config.ini";
  load();
  expectDefaultsInForce(window);
  EXPECT_FALSE(fs::exists(dir / "missing-folder"));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 0);
}

TEST_F(ConfigTest, ExistingUnreadableFileIsNeverOverwritten) {
  // A folder named like the file: it exists, and cannot be read as a file.
  fs::create_directory(path);
  const fs::path inside = path / "keep.txt";
  std::ofstream(inside, std::ios::binary) << "user data";
  load();
  ASSERT_TRUE(fs::is_directory(path));
  EXPECT_EQ(fileBytes(inside), "user data");
  EXPECT_EQ(std::distance(fs::directory_iterator(path), fs::directory_iterator()), 1);
  expectDefaultsInForce(window);
}

TEST_F(ConfigTest, PathThroughAFileIsNotCreatedAndTheDefaultsHold) {
  writeFile("not a folder");
  path = path / "config.ini";
  load();
  expectDefaultsInForce(window);
  EXPECT_EQ(fileBytes(dir / "config.ini"), "not a folder");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(ConfigTest, LinkLoopIsLeftAloneAndDefaultsApply) {
  fs::create_symlink("config.ini", path);
  load();
  EXPECT_TRUE(fs::is_symlink(path));
  EXPECT_EQ(fs::read_symlink(path), "config.ini");
  expectDefaultsInForce(window);
}

// config.ini is written under another name and renamed when whole. Here a
// start-up is cut short while it writes the defaults: the file size limit of
// the process stands for a full disk (the write fails) or, with its signal
// left at its default, for a crash in the middle of the write.
using ConfigDeathTest = ConfigTest;

void limitFileSize(rlim_t bytes) {
  const rlimit limit{bytes, bytes};
  setrlimit(RLIMIT_FSIZE, &limit);
}

// The bytes an undisturbed first start writes.
std::string wholeDefaultFile(const fs::path& dir) {
  const fs::path elsewhere = dir / "undisturbed";
  fs::create_directories(elsewhere);
  FakeGame game;
  FakeProcesses processes{game};
  FakeWindow window;
  Session session{processes, window};
  loadConfig(session, runtimeFiles, (elsewhere / "config.ini").string().c_str());
  testing::resetHotkeyState();
  return fileBytes(elsewhere / "config.ini");
}

TEST_F(ConfigDeathTest, AFullDiskLeavesNoConfigIniTheDefaultsHoldAndTheNextStartWritesItWhole) {
  const std::string whole = wholeDefaultFile(dir);
  ASSERT_GT(whole.size(), 1000u);
  EXPECT_EXIT(
      {
        std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails, as on a full disk
        limitFileSize(1000);
        load();
        // The defaults hold all the same.
        const bool defaults = sounds && window.text(spawnBox(1)) == "car34" &&
                              window.text(spawnBox(9)) == "obj06" &&
                              keyBinds.keys[infinitehealth].keyCode == 0x71 &&
                              keyBinds.keys[spawn9].keyCode == 0x69;
        std::_Exit(defaults ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_FALSE(fs::exists(path));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1)
      << "only the folder of the undisturbed start";

  load();
  EXPECT_EQ(fileBytes(path), whole);
  expectDefaultsInForce(window);
}

TEST_F(ConfigDeathTest, AStartThatDiesWhileWritingLeavesNoConfigIni) {
  const std::string whole = wholeDefaultFile(dir);
  EXPECT_EXIT(
      {
        limitFileSize(1000);
        load();
        std::_Exit(0);
      },
      ::testing::KilledBySignal(SIGXFSZ), "");
  EXPECT_FALSE(fs::exists(path));

  // The next start neither reads nor keeps the stub; it writes the file anew.
  load();
  EXPECT_EQ(fileBytes(path), whole);
  expectDefaultsInForce(window);
  for (const auto& entry : fs::directory_iterator(dir))
    EXPECT_TRUE(entry.path() == path || entry.path().filename() == "undisturbed") << entry.path();
}

TEST_F(ConfigTest, ALeftoverTemporaryFileIsReplacedNotWrittenThrough) {
  const fs::path outside = dir / "outside.txt";
  std::ofstream(outside, std::ios::binary) << "not the trainer's";
  fs::create_symlink(outside, path.string() + ".tmp");
  load();
  EXPECT_EQ(fileBytes(outside), "not the trainer's");
  EXPECT_FALSE(fs::is_symlink(path));
  EXPECT_FALSE(fs::exists(fs::symlink_status(path.string() + ".tmp")));
  expectDefaultsInForce(window);
}

// Where config.ini is missing and writing it fails, this start runs on the
// defaults all the same and leaves nothing behind. A rename that is denied (a
// virus scanner or the search indexer holds the new file for a moment) is
// tried again, ten times in all, over 950 ms of pauses; a rename onto a name
// that another start has taken meanwhile is not, and that start's file is read.
const std::string anotherStartsFile = "#antiheat f7\r\n$spawn3 car12\r\n";

enum class InForce { defaults, anotherStartsFile };

struct WriteCase {
  int line;
  void (*arrange)(FakeConfigFiles&);
  InForce inForce;
  std::map<std::string, std::string> folderAfter;  // file name: bytes
  int renames;
  int pausedMs;
};

const WriteCase writeCases[] = {
    {__LINE__, [](FakeConfigFiles&) {}, InForce::defaults, {{"config.ini", defaultFileBytes}}, 1, 0},
    // The file cannot be opened for writing (a read-only folder, no right to create).
    {__LINE__, [](FakeConfigFiles& f) { f.refuseCreate = true; }, InForce::defaults, {}, 0, 0},
    // A write comes up short: the disk is full from the first byte, midway, or at the last byte.
    {__LINE__, [](FakeConfigFiles& f) { f.diskFullAt = 0; }, InForce::defaults, {}, 0, 0},
    {__LINE__, [](FakeConfigFiles& f) { f.diskFullAt = 1000; }, InForce::defaults, {}, 0, 0},
    {__LINE__, [](FakeConfigFiles& f) { f.diskFullAt = defaultFileBytes.size() - 1; }, InForce::defaults, {}, 0, 0},
    {__LINE__, [](FakeConfigFiles& f) { f.diskFullAt = defaultFileBytes.size(); }, InForce::defaults,
     {{"config.ini", defaultFileBytes}}, 1, 0},
    {__LINE__, [](FakeConfigFiles& f) { f.failFlush = true; }, InForce::defaults, {}, 0, 0},
    {__LINE__, [](FakeConfigFiles& f) { f.failClose = true; }, InForce::defaults, {}, 0, 0},
    // The rename is denied once, then granted; granted only on the last try; denied for good.
    {__LINE__, [](FakeConfigFiles& f) { f.renameDenials = 1; }, InForce::defaults,
     {{"config.ini", defaultFileBytes}}, 2, 10},
    {__LINE__, [](FakeConfigFiles& f) { f.renameDenials = 9; }, InForce::defaults,
     {{"config.ini", defaultFileBytes}}, 10, 950},
    {__LINE__, [](FakeConfigFiles& f) { f.renameDenials = 10; }, InForce::defaults, {}, 10, 950},
    {__LINE__, [](FakeConfigFiles& f) { f.renameDenials = 1000000; }, InForce::defaults, {}, 10, 950},
    // The rename fails for another reason: no second try.
    {__LINE__, [](FakeConfigFiles& f) { f.renameFails = true; }, InForce::defaults, {}, 1, 0},
    // Another start has written config.ini meanwhile: it is kept and read.
    {__LINE__, [](FakeConfigFiles& f) { f.appearsBeforeRename = anotherStartsFile; },
     InForce::anotherStartsFile, {{"config.ini", anotherStartsFile}}, 1, 0},
    {__LINE__,
     [](FakeConfigFiles& f) {
       f.appearsBeforeRename = anotherStartsFile;
       f.renameDenials = 1;
     },
     InForce::anotherStartsFile, {{"config.ini", anotherStartsFile}}, 2, 10},
};

TEST_F(ConfigTest, WritingFailuresLeaveNothingBehindAndTheDefaultsHold) {
  for (const WriteCase& c : writeCases) {
    SCOPED_TRACE(c.line);
    NextStart next{processes};
    FakeConfigFiles files;
    c.arrange(files);
    loadConfig(next.session, files, "config.ini");

    if (c.inForce == InForce::defaults) {
      expectDefaultsInForce(next.window);
    } else {
      for (int event = 0; event < keyEventCount; ++event)
        EXPECT_EQ(keyBinds.keys[event].keyCode, event == antiheat ? 0x76 : -1) << keyEventNames[event];
      EXPECT_FALSE(sounds);
      for (int n = 1; n <= 9; ++n) EXPECT_EQ(next.window.text(spawnBox(n)), n == 3 ? "car12" : "") << n;
    }
    EXPECT_EQ(files.bytes(), c.folderAfter);
    // What config.ini holds is on the disk before it takes the name.
    EXPECT_EQ(files.afterPowerCut(), c.folderAfter);
    EXPECT_EQ(files.renames, c.renames);
    EXPECT_EQ(files.pauses.size(), static_cast<std::size_t>(c.renames > 0 ? c.renames - 1 : 0));
    EXPECT_EQ(std::accumulate(files.pauses.begin(), files.pauses.end(), 0), c.pausedMs);
  }
}

struct BindingCase {
  int line;
  std::string text;
  int event;  // the one event expected bound, or -1 for none
  int keyCode;
  bool shift;
};

const std::string longLinePad(5998, 'x');

const BindingCase bindingCases[] = {
    {__LINE__, "#antiheat f6\n", antiheat, 0x75, false},
    {__LINE__, "#antiheat f6", antiheat, 0x75, false},  // no line end at the end
    {__LINE__, "#antiheat f6\r\n", antiheat, 0x75, false},
    {__LINE__, "#AntiHeat f6\n", antiheat, 0x75, false},
    {__LINE__, "#InfiniteHealth f2\n", infinitehealth, 0x71, false},
    {__LINE__, "#SPAWN9 numpad9\n", spawn9, 0x69, false},
    {__LINE__, "#infinitehealth F2\n", -1, 0, false},
    {__LINE__, " #antiheat f6\n", -1, 0, false},
    {__LINE__, "#   antiheat    f6   trailing words\n", antiheat, 0x75, false},
    {__LINE__, "#\tantiheat\tf6\t; comment\n", antiheat, 0x75, false},
    {__LINE__, "#antiheat\n", -1, 0, false},
    {__LINE__, "#antiheat f6\n#antiheat\n", antiheat, 0x75, false},
    {__LINE__, "#antiheat f6\n#antiheat   \r\n", antiheat, 0x75, false},
    {__LINE__, "#antiheat !f6\n#antiheat f7\n", antiheat, 0x76, true},
    {__LINE__, "#antiheat f6\n#antiheat none\n", antiheat, 0x75, false},
    {__LINE__, "#antiheat none\n", -1, 0, false},
    {__LINE__, "#spawn10 f2\n", -1, 0, false},
    {__LINE__, "#spawn0 f2\n", -1, 0, false},
    {__LINE__, "#antiheatx f6\n", -1, 0, false},
    {__LINE__, "$antiheat f6\n", -1, 0, false},
    {__LINE__, ";antiheat f6\n", -1, 0, false},
    {__LINE__, "antiheat f6\n", -1, 0, false},
    {__LINE__, "\n\n#antiheat f6\n\n", antiheat, 0x75, false},
    {__LINE__, "$spawn1 car9\n#antiheat f6\n", antiheat, 0x75, false},
    // The scan stops at a NUL, as in a C string.
    {__LINE__, std::string("#antiheat\0 f6\n", 14), -1, 0, false},
    {__LINE__, std::string("#antiheat f6\0x\n", 15), antiheat, 0x75, false},
    {__LINE__, std::string("#antiheat f7\n#antiheat \0f6\n", 27), antiheat, 0x76, false},
    // Tokens up to 254 characters are taken; longer ones void their line.
    {__LINE__, "#antiheat f6\n#antiheat " + std::string(253, '!') + "f\n", antiheat, 0x46, true},
    {__LINE__, "#antiheat f6\n#antiheat " + std::string(254, '!') + "f\n", antiheat, 0x75, false},
    {__LINE__, "#" + std::string(300, 'a') + " f6\n", -1, 0, false},
    {__LINE__, "#antiheat " + std::string(100000, 'q') + "\n", -1, 0, false},
    // A line is read in pieces of 5999 characters, each taken as a line.
    {__LINE__, ";" + longLinePad + "#antiheat f6\n", antiheat, 0x75, false},
    {__LINE__, ";" + longLinePad.substr(1) + "#antiheat f6\n", -1, 0, false},
    {__LINE__, ";" + longLinePad + "\r\n#antiheat f6\r\n", antiheat, 0x75, false},
    {__LINE__, "#antiheat" + std::string(5988, ' ') + "f6\n", antiheat, 0x75, false},
    {__LINE__, "#antiheat" + std::string(5989, ' ') + "f6\n", antiheat, 0x46, false},
    {__LINE__, "#antiheat" + std::string(5990, ' ') + "f6\n", -1, 0, false},
    {__LINE__, "#antiheat" + std::string(5988, ' ') + "f6\r\n#antiheat f7\r\n", antiheat, 0x76, false},
    {__LINE__, "#antiheat" + std::string(5987, ' ') + "f6\r\n#antiheat !f7\r\n", antiheat, 0x76, true},
    // A line of three pieces, the second and third each a binding line.
    {__LINE__, ";" + longLinePad + "#antiheat f6" + std::string(5987, ' ') + "#antiheat !f7\n",
     antiheat, 0x76, true},
    // The piece boundary is kept across a hundred pieces of one line.
    {__LINE__, std::string(100 * 5999, ';') + "#antiheat f6\n", antiheat, 0x75, false},
    {__LINE__, std::string(100 * 5999 + 1, ';') + "#antiheat f6\n", -1, 0, false},
    {__LINE__, std::string(100 * 5999 - 1, ';') + "#antiheat f6\n", -1, 0, false},
    {__LINE__, std::string(1 << 20, ';') + "\n#antiheat f6\n", antiheat, 0x75, false},
    // A line that fits with its line feed is one piece: the next line starts anew.
    {__LINE__, ";" + longLinePad.substr(1) + "\n#antiheat f6\n", antiheat, 0x75, false},
    // Many short lines before the binding.
    {__LINE__, [] {
       std::string text;
       for (int i = 0; i < 100000; ++i) text += "; line " + std::to_string(i) + "\r\n";
       return text + "#antiheat f6\r\n";
     }(),
     antiheat, 0x75, false},
    // CTRL+Z ends the file as Windows' text mode reads it, also within a line.
    {__LINE__, "#antiheat f6\n\x1A\n#antiheat f7\n", antiheat, 0x75, false},
    {__LINE__, "#antiheat f6\r\n\x1A\r\n#antiheat !f7\r\n", antiheat, 0x75, false},
    {__LINE__, "\x1A\n#antiheat f6\n", -1, 0, false},
    {__LINE__, "#antiheat f6\x1A" "7\n#antiheat f8\n", antiheat, 0x75, false},
    {__LINE__, ";" + longLinePad + "\x1A\n#antiheat f6\n", -1, 0, false},
    {__LINE__, ";" + longLinePad + "#antiheat f6\x1A" "7\n#antiheat f8\n", antiheat, 0x75, false},
    {__LINE__, ";" + longLinePad + "\x1A#antiheat f6\n", -1, 0, false},
    {__LINE__, std::string(100 * 5999, ';') + "#antiheat f6\n\x1A#antiheat f7\n", antiheat, 0x75, false},
    {__LINE__, std::string(100 * 5999, ';') + "\x1A#antiheat f6\n", -1, 0, false},
    // The mark ends the file also behind a NUL, which only ends the scan of its line.
    {__LINE__, std::string("#antiheat f6\0\x1A\n#antiheat f7\n", 27), antiheat, 0x75, false},
};

void expectOnlyBinding(const BindingCase& c) {
  for (int event = 0; event < keyEventCount; ++event) {
    SCOPED_TRACE(keyEventNames[event]);
    const key& r = keyBinds.keys[event];
    EXPECT_EQ(r.keyCode, event == c.event ? c.keyCode : -1);
    EXPECT_EQ(r.shift, event == c.event && c.shift);
    EXPECT_FALSE(r.alt || r.ctrl);
  }
}

TEST_F(ConfigTest, BindingLines) {
  for (const BindingCase& c : bindingCases) {
    SCOPED_TRACE(c.line);
    testing::resetHotkeyState();
    loadText(c.text);
    expectOnlyBinding(c);
  }
}

// The file is read a part at a time; where one read ends and the next begins
// changes nothing, whether at a line feed, a piece boundary or the mark.
TEST_F(ConfigTest, BindingLinesWhateverEachReadGives) {
  for (const std::size_t perRead : {1, 2, 3, 4096, 5998, 5999, 6000, 11999, 65535, 65536, 65537}) {
    SCOPED_TRACE(perRead);
    for (const BindingCase& c : bindingCases) {
      if (perRead < 4 && c.text.size() > 100000) continue;  // one byte at a time: the short rows
      SCOPED_TRACE(c.line);
      testing::resetHotkeyState();
      FakeConfigFiles files;
      files.folder["config.ini"] = {c.text, c.text};
      files.bytesPerRead = perRead;
      loadConfig(session, files, "config.ini");
      expectOnlyBinding(c);
      EXPECT_EQ(files.bytes(), (std::map<std::string, std::string>{{"config.ini", c.text}}));
    }
  }
}

TEST_F(ConfigTest, AFileThatCannotBeReadIsKeptAndTheDefaultsHold) {
  FakeConfigFiles files;
  files.folder["config.ini"] = {"#antiheat f7\n", "#antiheat f7\n"};
  files.readFails = true;
  loadConfig(session, files, "config.ini");
  expectDefaultsInForce(window);
  EXPECT_EQ(files.bytes(), (std::map<std::string, std::string>{{"config.ini", "#antiheat f7\n"}}));
  EXPECT_EQ(files.renames, 0);
}

// A read that fails partway through the file (a disk or network error): the
// lines read whole before it are in force, and nothing else, not the line it
// cut short (whose start could bind another key: "#infinitehealth !f" is
// Shift+F) and not the defaults; the file is kept as it is. Only a file that
// gave not a byte is taken as unreadable, with the defaults in force. Behind
// CTRL+Z nothing is read, so an error there is never met.
const std::string partlyReadFile =
    "#antiheat f6\r\n"         // bytes 0-13
    "#infinitehealth !f2\r\n"  // 14-34
    "$spawn3 car12\r\n"        // 35-49
    "#antiheat f7\r\n";        // 50-63
const std::string markedFile = "#antiheat f6\r\n$spawn3 car12\x1A\r\n#antiheat f7\r\n";  // the mark is byte 27
const std::string markFirstFile = "\x1A#antiheat f6\r\n";

struct PartialReadCase {
  int line;
  const std::string* text;
  std::size_t bytesPerRead;
  std::size_t failsAfterBytes;
  std::size_t failsAfterReads;
  bool defaults;  // the defaults in force; else only these:
  int antiheatKey;
  bool healthShiftF2;
  const char* box3;
};

constexpr std::size_t all = std::numeric_limits<std::size_t>::max();

const PartialReadCase partialReadCases[] = {
    // Not a byte: unreadable.
    {__LINE__, &partlyReadFile, all, 0, all, true, 0, false, ""},
    {__LINE__, &partlyReadFile, all, all, 0, true, 0, false, ""},
    {__LINE__, &partlyReadFile, 10, all, 0, true, 0, false, ""},
    // Failing after some bytes, within one read that comes up short.
    {__LINE__, &partlyReadFile, all, 1, all, false, -1, false, ""},
    {__LINE__, &partlyReadFile, all, 13, all, false, -1, false, ""},  // the line feed missing
    {__LINE__, &partlyReadFile, all, 14, all, false, 0x75, false, ""},
    {__LINE__, &partlyReadFile, all, 32, all, false, 0x75, false, ""},  // "#infinitehealth !f"
    {__LINE__, &partlyReadFile, all, 33, all, false, 0x75, false, ""},  // "...!f2", no line end
    {__LINE__, &partlyReadFile, all, 35, all, false, 0x75, true, ""},
    {__LINE__, &partlyReadFile, all, 47, all, false, 0x75, true, ""},  // "$spawn3 car1"
    {__LINE__, &partlyReadFile, all, 50, all, false, 0x75, true, "car12"},
    {__LINE__, &partlyReadFile, all, 63, all, false, 0x75, true, "car12"},
    // Every byte given, then the read that would see the end fails.
    {__LINE__, &partlyReadFile, all, all, 1, false, 0x76, true, "car12"},
    // Failing after some reads, a few bytes each.
    {__LINE__, &partlyReadFile, 10, all, 1, false, -1, false, ""},
    {__LINE__, &partlyReadFile, 10, all, 2, false, 0x75, false, ""},
    {__LINE__, &partlyReadFile, 10, all, 4, false, 0x75, true, ""},
    {__LINE__, &partlyReadFile, 10, all, 5, false, 0x75, true, "car12"},
    {__LINE__, &partlyReadFile, 7, 30, all, false, 0x75, false, ""},
    {__LINE__, &partlyReadFile, 7, 35, all, false, 0x75, true, ""},
    // An error behind the mark, even in the read that gave the mark.
    {__LINE__, &markedFile, all, 28, all, false, 0x75, false, "car12"},
    {__LINE__, &markedFile, all, 30, all, false, 0x75, false, "car12"},
    {__LINE__, &markedFile, all, 40, all, false, 0x75, false, "car12"},
    {__LINE__, &markedFile, 5, 29, all, false, 0x75, false, "car12"},
    {__LINE__, &markedFile, 5, all, 6, false, 0x75, false, "car12"},
    // The mark first: an empty file, not an unreadable one.
    {__LINE__, &markFirstFile, all, 1, all, false, -1, false, ""},
    {__LINE__, &markFirstFile, all, 5, all, false, -1, false, ""},
    // An error before the mark.
    {__LINE__, &markedFile, all, 27, all, false, 0x75, false, ""},
};

TEST_F(ConfigTest, AReadErrorPartwayLeavesWhatWasReadWholeAndKeepsTheFile) {
  for (const PartialReadCase& c : partialReadCases) {
    SCOPED_TRACE(c.line);
    NextStart next{processes};
    FakeConfigFiles files;
    files.folder["config.ini"] = {*c.text, *c.text};
    files.bytesPerRead = c.bytesPerRead;
    files.readFailsAfterBytes = c.failsAfterBytes;
    files.readFailsAfterReads = c.failsAfterReads;
    loadConfig(next.session, files, "config.ini");

    if (c.defaults) {
      expectDefaultsInForce(next.window);
    } else {
      for (int event = 0; event < keyEventCount; ++event) {
        SCOPED_TRACE(keyEventNames[event]);
        const key& r = keyBinds.keys[event];
        const int expected = event == antiheat ? c.antiheatKey : event == infinitehealth && c.healthShiftF2 ? 0x71 : -1;
        EXPECT_EQ(r.keyCode, expected);
        EXPECT_EQ(r.shift, event == infinitehealth && c.healthShiftF2);
        EXPECT_FALSE(r.alt || r.ctrl);
      }
      EXPECT_FALSE(sounds);
      for (int n = 1; n <= 9; ++n) EXPECT_EQ(next.window.text(spawnBox(n)), n == 3 ? c.box3 : "") << n;
    }
    EXPECT_EQ(files.bytes(), (std::map<std::string, std::string>{{"config.ini", *c.text}}));
    EXPECT_EQ(files.creates, 0);
    EXPECT_EQ(files.renames, 0);
  }
}

struct SettingCase {
  int line;
  std::string text;
  bool sounds;
  int box;  // the one spawn box expected to hold text, or 0 for none
  std::string boxText;
};

const SettingCase settingCases[] = {
    {__LINE__, "$sounds on\n", true, 0, ""},
    {__LINE__, "$SOUNDS ON\n", true, 0, ""},
    {__LINE__, "$Sounds oN trailing\r\n", true, 0, ""},
    {__LINE__, "$  sounds\t on\n", true, 0, ""},
    {__LINE__, "$sounds off\n", false, 0, ""},
    {__LINE__, "$sounds\n", false, 0, ""},
    {__LINE__, "$sounds one\n", false, 0, ""},
    {__LINE__, "#sounds on\n", false, 0, ""},
    {__LINE__, " $sounds on\n", false, 0, ""},
    {__LINE__, "; nothing\n", false, 0, ""},
    {__LINE__, "$sounds on\n$sounds off\n", true, 0, ""},
    {__LINE__, "$spawn3 car12\n", false, 3, "car12"},
    {__LINE__, "$SPAWN3 car12 trailing\n", false, 3, "car12"},
    {__LINE__, "$spawn3 CAR12\r\n", false, 3, "CAR12"},
    {__LINE__, "$spawn3\n", false, 0, ""},
    {__LINE__, "$spawn3 car1\n$spawn3 car2\n", false, 3, "car2"},
    {__LINE__, "$spawn3 car1\n$spawn3\n", false, 3, "car1"},
    {__LINE__, "$spawn1 \xE4x\n", false, 1, "\xE4x"},
    {__LINE__, std::string("$spawn1 car1\0x\n", 15), false, 1, "car1"},
    {__LINE__, "$spawn9 obj06\n", false, 9, "obj06"},
    {__LINE__, "$spawn0 car1\n", false, 0, ""},
    {__LINE__, "$spawn10 car1\n", false, 0, ""},
    {__LINE__, "$spawnx car1\n", false, 0, ""},
    {__LINE__, "#spawn3 car12\n", false, 0, ""},
    {__LINE__, "$spawn3 " + std::string(254, 'c') + "\n", false, 3, std::string(254, 'c')},
    {__LINE__, "$spawn3 car1\n$spawn3 " + std::string(255, 'c') + "\n", false, 3, "car1"},
    {__LINE__, "$sounds " + std::string(255, ' ') + "on\n", true, 0, ""},
    // CTRL+Z ends the file.
    {__LINE__, "$sounds on\x1A\n", true, 0, ""},
    {__LINE__, "$spawn3 car12\x1A" "obj7\n$spawn3 car13\n", false, 3, "car12"},
    {__LINE__, "$spawn3 car12\r\n\x1A\r\n$sounds on\r\n$spawn3 car13\r\n", false, 3, "car12"},
};

TEST_F(ConfigTest, SettingLines) {
  for (const SettingCase& c : settingCases) {
    SCOPED_TRACE(c.line);
    testing::resetHotkeyState();
    FakeWindow freshWindow;
    Session freshSession{processes, freshWindow};
    writeFile(c.text);
    loadConfig(freshSession, runtimeFiles, path.string().c_str());
    EXPECT_EQ(sounds, c.sounds);
    for (int n = 1; n <= 9; ++n) {
      SCOPED_TRACE(n);
      EXPECT_EQ(freshWindow.text(spawnBox(n)), n == c.box ? c.boxText : "");
    }
    for (const key& r : keyBinds.keys) EXPECT_EQ(r.keyCode, -1);
  }
}

}  // namespace
}  // namespace marrowkit
