// Hotkeys typed on the X keyboard, and config.ini in the trainer's working directory.
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "support/documented_events.h"
#include "trainer_fixture.h"

namespace marrowkit::e2e {
namespace {

namespace id = control_id;
namespace documented = marrowkit::testing::documented;

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class Hotkeys : public TrainerTest {
 protected:
  void startInFront(const std::string& front = trainerTitle) {
    startGameAndTrainer();
    bringToFront(front);
  }

  ::testing::AssertionResult healthIs(const char* bytes) { return gameBytesBecome(healthAddress, bytes); }

  std::unique_ptr<Child> startOtherWindow(const std::string& title) {
    auto process = WineWorld::get().startWine({WineWorld::get().bin("inspector.exe").string(), "window", title},
                                              workDir, workDir / "other.log");
    if (!eventually([&] { return windowTree(title).found; })) throw HarnessError("no window \"" + title + "\"");
    return process;
  }

  int trainerMark(int index) {
    return windowTree(trainerTitle).marks(id::checkedListBox1).at(static_cast<std::size_t>(index));
  }
};

constexpr const char* healthApplied = "E9 42 01 00 00 90";
constexpr const char* healthRemoved = "0F 86 41 01 00 00";

TEST_F(Hotkeys, DefaultConfigIsWrittenOnFirstStartAndFillsTheSpawnBoxes) {
  ASSERT_FALSE(std::filesystem::exists(workDir / "config.ini"));
  startGameAndTrainer();
  // On disk, every line ends in a carriage return and line feed.
  EXPECT_EQ(readFile(workDir / "config.ini"), documented::defaultConfigText("\r\n"));

  const WindowTree tree = windowTree(trainerTitle);
  for (int n = 1; n <= 9; ++n)
    EXPECT_EQ(tree.text(id::spawnBox1 + n - 1), documented::defaultSpawnTexts[n - 1]) << "spawn box " << n;
}

TEST_F(Hotkeys, F2SwitchesInfiniteHealthWhileTheTrainerOrTheGameIsInFront) {
  for (const std::string front : {trainerTitle, gameTitle}) {
    SCOPED_TRACE("in front: " + front);
    startInFront(front);
    pressKeys({"F2"});
    EXPECT_TRUE(healthIs(healthApplied));
    EXPECT_TRUE(gameBytesBecome(breathAddress, "90 90 90 90"));
    EXPECT_TRUE(statusBecomes("Health patched!"));
    const WindowTree tree = windowTree(trainerTitle);
    EXPECT_EQ(tree.marks(id::checkedListBox1).at(0), 1);
    EXPECT_TRUE(tree.lists.at(id::checkedListBox1).at(0).selected) << "the hotkey selects the item it switches";

    pressKeys({"F2"});
    EXPECT_TRUE(healthIs(healthRemoved));
    EXPECT_TRUE(statusBecomes("Health unpatched!"));
    EXPECT_EQ(trainerMark(0), 0);
    stopProcesses();
  }
}

TEST_F(Hotkeys, F4SwitchesBothRopeItems) {
  startInFront();
  pressKeys({"F4"});
  EXPECT_TRUE(gameBytesBecome(strongropeAddress, "EB 29"));
  EXPECT_TRUE(gameBytesBecome(overrideAddress, "EB"));
  EXPECT_TRUE(statusBecomes("Multiropes active!")) << "the second of the two events reports last";
  const std::vector<int> marks = windowTree(trainerTitle).marks(id::checkedListBox1);
  EXPECT_EQ(marks, (std::vector<int>{0, 0, 1, 1, 0, 0, 0}));
}

TEST_F(Hotkeys, ShiftF2DoesNotFireAnEventBoundToF2Alone) {
  startInFront();
  pressKeys({"shift", "F2"});
  pressKeys({"F3"});  // a binding that does fire, so the shifted press has surely been polled
  ASSERT_TRUE(statusBecomes("Ammo patched!"));
  EXPECT_EQ(hexOf(readGame(healthAddress, 6)), healthRemoved);
  EXPECT_EQ(trainerMark(0), 0);
}

TEST_F(Hotkeys, TimeKeysSetThePresetHours) {
  const struct {
    int line;
    const char* key;
    float hour;
  } cases[] = {
      {__LINE__, "Home", 6.0f},
      {__LINE__, "End", 12.0f},
      {__LINE__, "Prior", 18.0f},  // Page Up
      {__LINE__, "Next", 24.0f},   // Page Down
  };
  startInFront();
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "row at line " << c.line << ": " << c.key);
    pressKeys({c.key});
    const GameAddress hour = timeRecord() + time_record::hour;
    EXPECT_TRUE(eventually([&] { return gameFloat(hour) == c.hour; })) << gameFloat(hour);
    const std::string hours = std::to_string(static_cast<int>(c.hour));
    EXPECT_TRUE(statusBecomes("Time of Day changed to: " + hours + " hours!"));
    EXPECT_EQ(windowTree(trainerTitle).at(id::trackBar1).pos, static_cast<int>(c.hour));
  }
}

TEST_F(Hotkeys, Numpad1SpawnsWhatSpawnBox1HoldsNow) {
  startInFront();
  switchNumLockOn();
  // Typed into the box after start-up: the key takes the box's text as it is now.
  inspectOk({"settext", trainerTitle, std::to_string(id::spawnBox1), "car41"});
  const std::size_t before = spawnLog().size();
  const bool gameSpawns = WineWorld::get().gameRunsInjectedCode();
  if (!gameSpawns) makeSpawnCellsStale();
  pressKeys({"KP_End"});  // numeric keypad 1 with Num Lock on
  if (gameSpawns) {
    const std::vector<SpawnEntry> log = waitForSpawns(before + 1);
    ASSERT_EQ(log.size(), before + 1);
    EXPECT_EQ(log.back().kind, 1);
    EXPECT_EQ(log.back().vehicleId, 41);
  } else {
    const std::optional<SpawnRequestCells> request = waitForSpawnRequest();
    ASSERT_TRUE(request) << "the trainer set no request flag";
    EXPECT_EQ(request->kind, 1);
    EXPECT_EQ(request->objectNumber, 0);
    EXPECT_EQ(request->vehicleId, 41);
  }
  EXPECT_EQ(gameI32(playerBlock() + player_block::money), 99999999);
  EXPECT_TRUE(statusBecomes("Money edited!"));
}

// Nothing reads the keys' "pressed since the last call" bits in between: the
// trainer itself must not take the press in the other program for a new one.
TEST_F(Hotkeys, KeysDoNothingWhileAnotherProgramIsInFront) {
  startGameAndTrainer();
  const std::string other = "Some Other Program";
  others.push_back(startOtherWindow(other));
  bringToFront(other);
  pressKeys({"F2"});

  bringToFront(gameTitle);
  pressKeys({"F3"});  // fires, so the trainer has been polling since the F2 press
  ASSERT_TRUE(statusBecomes("Ammo patched!"));
  EXPECT_EQ(hexOf(readGame(healthAddress, 6)), healthRemoved);
  EXPECT_EQ(trainerMark(0), 0);

  pressKeys({"F2"});  // now in the game
  EXPECT_TRUE(statusBecomes("Health patched!"));
  EXPECT_TRUE(healthIs(healthApplied));
}

// Explorer names its window after the open folder: with the game's folder
// open, a window of another program carries the game's title, in whatever case.
TEST_F(Hotkeys, KeysDoNothingWhileAnotherProgramsWindowCarriesTheGamesTitle) {
  for (const std::string title : {"Just Cause 2", "just cause 2"}) {
    SCOPED_TRACE("the other window's title: " + title);
    startGameAndTrainer();
    const std::string other = "Folder Window";
    others.push_back(startOtherWindow(other));
    bringToFront(other);
    inspectOk({"retitle", other, title});
    const Foreground front = foreground();
    ASSERT_EQ(front.title, title);
    ASSERT_EQ(front.windowClass, "InspectorWindow") << "the other program's window is still the one in front";

    const std::string statusBefore = status();
    pressKeys({"F2"});
    pressKeys({"Home"});
    // Polled, these would have shown within a tick or two.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(hexOf(readGame(healthAddress, 6)), healthRemoved);
    EXPECT_EQ(trainerMark(0), 0);
    EXPECT_EQ(status(), statusBefore);
    EXPECT_TRUE(eventually([&] { return foreground().windowClass == "InspectorWindow"; }));
    stopProcesses();
  }
}

// GetKeyState would read the modifiers as the trainer's thread last saw them,
// and while the game is in front it sees none of the keyboard's messages.
TEST_F(Hotkeys, ShiftTellsF2FromShiftF2WithTheGameInFront) {
  {
    std::ofstream out(workDir / "config.ini", std::ios::binary);
    out << "#infinitehealth f2\r\n#infiniteammo !f2\r\n";
  }
  startInFront(gameTitle);
  pressKeys({"shift", "F2"});
  EXPECT_TRUE(statusBecomes("Ammo patched!"));
  EXPECT_EQ(hexOf(readGame(healthAddress, 6)), healthRemoved) << "f2 fired on Shift+F2";

  pressKeys({"F2"});
  EXPECT_TRUE(statusBecomes("Health patched!"));
  EXPECT_TRUE(healthIs(healthApplied));
  EXPECT_EQ(windowTree(trainerTitle).marks(id::checkedListBox1), (std::vector<int>{1, 1, 0, 0, 0, 0, 0}))
      << "!f2 fired on F2 alone";
}

TEST_F(Hotkeys, CustomConfigBindsAsWrittenAndIsLeftUnchanged) {
  const std::string config = "; my keys\r\n#infinitehealth !-f3\r\n$spawn1 car12\r\n";
  {
    std::ofstream out(workDir / "config.ini", std::ios::binary);
    out << config;
  }
  startInFront();
  const WindowTree tree = windowTree(trainerTitle);
  EXPECT_EQ(tree.text(id::spawnBox1), "car12");
  EXPECT_EQ(tree.text(id::spawnBox1 + 1), "") << "boxes the file does not name stay empty";

  pressKeys({"F2"});  // the default key of infinitehealth: not bound now
  pressKeys({"F3"});  // the default key of infiniteammo: not bound now
  pressKeys({"shift", "alt", "F3"});
  // Had F2 switched health on already, this press would have switched it off.
  EXPECT_TRUE(statusBecomes("Health patched!"));
  EXPECT_TRUE(healthIs(healthApplied));
  EXPECT_EQ(gameByte(ammoAddress), 0xFF);
  EXPECT_EQ(trainerMark(1), 0);

  EXPECT_EQ(readFile(workDir / "config.ini"), config);
}

TEST_F(Hotkeys, AFolderThatTakesNoConfigIniStillGivesTheDefaults) {
  // A folder by the name under which config.ini is written first: the file cannot be made.
  const std::filesystem::path inTheWay = workDir / "config.ini.tmp";
  std::filesystem::create_directory(inTheWay);
  startInFront();
  const WindowTree tree = windowTree(trainerTitle);
  const char* boxes[] = {"car34", "car35", "car36", "obj01", "obj02", "obj03", "obj04", "obj05", "obj06"};
  for (int n = 1; n <= 9; ++n) EXPECT_EQ(tree.text(id::spawnBox1 + n - 1), boxes[n - 1]) << "spawn box " << n;

  pressKeys({"F2"});
  EXPECT_TRUE(statusBecomes("Health patched!"));
  EXPECT_TRUE(healthIs(healthApplied));
  EXPECT_FALSE(std::filesystem::exists(workDir / "config.ini"));
  EXPECT_TRUE(std::filesystem::is_directory(inTheWay));
  EXPECT_TRUE(std::filesystem::is_empty(inTheWay));
}

}  // namespace
}  // namespace marrowkit::e2e
