// Start-up, the window as built, and the ways the trainer ends.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/documented_items.h"
#include "trainer_fixture.h"

namespace marrowkit::e2e {
namespace {

namespace id = control_id;

constexpr std::uint32_t wsMaximizeBox = 0x00010000;
constexpr std::uint32_t wsMinimizeBox = 0x00020000;
constexpr std::uint32_t wsThickFrame = 0x00040000;
constexpr std::uint32_t esReadOnly = 0x0800;

const std::string welcomeText =
    "Thank you for choosing Marrowkit. Load into the map before changing anything. All crashes are fixed, but "
    "please, let us know if something fucks up at:\r\n";

// Waits for the start-up error box and reads it without pressing anything.
Record waitForErrorBox() {
  Answer answer;
  const bool shown = eventually([&] {
    answer = inspect({"messagebox", "--look"});
    return answer.exitCode == 0 && (*answer.first("messagebox"))["visible"] == "1";
  });
  if (!shown) throw HarnessError("no \"Error!\" box appeared");
  return *answer.first("messagebox");
}

std::string hexAddress(GameAddress address) {
  char text[16];
  std::snprintf(text, sizeof text, "%X", address);
  return text;
}

using StartUp = TrainerTest;

TEST_F(StartUp, WithoutTheGameShowsTheErrorBoxAndEndsWith5) {
  launchTrainer();
  const Record box = waitForErrorBox();
  EXPECT_EQ(box["caption"], "Error!");
  EXPECT_EQ(box["text"], "Game not running, or process \"JustCause2.exe\" not accessible.");
  EXPECT_EQ(box["buttons"], "OK");
  EXPECT_EQ(box["icon"], "1");
  EXPECT_EQ(box["owner"], "0");
  const TrainerWindows windows = trainerWindows();
  EXPECT_TRUE(windows.boxFound) << "the box is one of the trainer's windows";
  EXPECT_EQ(windows.othersShown, std::vector<std::string>{}) << "no window is shown before the start-up has passed";

  inspectOk({"messagebox"});
  EXPECT_EQ(trainerExitCode(), 5);
}

TEST_F(StartUp, WithoutAPlayerBlockNamesTheMissingLinkEndsWith6AndWritesNothing) {
  const struct {
    int line;
    const char* option;
    const char* text;
  } cases[] = {
      {__LINE__, "--no-world", "Player block was not found! Are you sure you are in-game? \n 1st player block is 0x0."},
      {__LINE__, "--no-player-block",
       "Player block was not found! Are you sure you are in-game? \n 2nd player block is 0x0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "row at line " << c.line << ": " << c.option);
    startGame({c.option});
    launchTrainer();
    const Record box = waitForErrorBox();
    EXPECT_EQ(box["caption"], "Error!");
    EXPECT_EQ(box["text"], c.text);
    EXPECT_EQ(box["buttons"], "OK");
    const TrainerWindows windows = trainerWindows();
    EXPECT_TRUE(windows.boxFound) << "the box is one of the trainer's windows";
    EXPECT_EQ(windows.othersShown, std::vector<std::string>{}) << "no window is shown before the start-up has passed";
    inspectOk({"messagebox"});
    EXPECT_EQ(trainerExitCode(), 6);

    for (const GameAddress site : {mofo1, mofo2, mofo3, mofo4, mofo5, mofo6, mofo7, mofo8, mofo9, mofo10})
      EXPECT_EQ(gameByte(site), 0x74) << "crash-fix site 0x" << std::hex << site;
    EXPECT_EQ(hexOf(readGame(gameLoop, 6)), "8B 86 5C 02 00 00");
    EXPECT_EQ(hexOf(readGame(vehicleOverride, 6)), "FF D2 84 C0 75 15");
    EXPECT_EQ(readGame(codeCave, 75), std::vector<std::uint8_t>(75, 0));
    EXPECT_EQ(gameByte(vehicleIdAddress), 0);
    stopProcesses();
  }
}

TEST_F(StartUp, ShowsTheWindowAttachedToTheGameWithTheGamesValues) {
  startGameAndTrainer();
  const WindowTree tree = windowTree(trainerTitle);
  EXPECT_EQ(tree.title, "Marrowkit v3.05b1");
  EXPECT_EQ(tree.clientW, 225);
  EXPECT_EQ(tree.clientH, 406);
  EXPECT_EQ(tree.style & (wsMaximizeBox | wsMinimizeBox), 0u) << "neither a maximize nor a minimize button";
  EXPECT_NE(tree.style & wsThickFrame, 0u) << "the frame is resizable";

  EXPECT_EQ(tree.text(id::status), "3rd injection complete!!");
  EXPECT_EQ(tree.text(id::player_box), "Player block at 0x" + hexAddress(playerBlock()));
  EXPECT_NE(tree.at(id::player_box).style & esReadOnly, 0u);
  EXPECT_EQ(tree.text(id::help).rfind(welcomeText, 0), 0u) << tree.text(id::help);

  EXPECT_EQ(tree.tabs, (std::vector<std::string>{"Trainer", "Editor", "Time", "Spawning"}));
  EXPECT_EQ(tree.selectedTab, 0);
  for (const int page : {id::tabPage1, id::tabPage2, id::tabPage3, id::tabPage4}) {
    SCOPED_TRACE(::testing::Message() << "page " << page);
    EXPECT_EQ(tree.at(page).visible, page == id::tabPage1);
    EXPECT_EQ(tree.at(page).clientW, 209);
    EXPECT_EQ(tree.at(page).clientH, 203);
  }

  const auto namesOf = [](const auto& texts) {
    std::vector<std::string> names;
    for (const auto& t : texts) names.emplace_back(t.name);
    return names;
  };
  const std::vector<std::string> trainerItems = namesOf(marrowkit::testing::documented::trainerItemTexts);
  const std::vector<std::string> timeItems = namesOf(marrowkit::testing::documented::timeItemTexts);
  for (const auto& [list, texts] : {std::pair{id::checkedListBox1, trainerItems}, std::pair{id::checkedListBox2, timeItems}}) {
    std::vector<std::string> shown;
    for (const ListItem& item : tree.lists.at(list)) shown.push_back(item.text);
    EXPECT_EQ(shown, texts);
    EXPECT_EQ(tree.marks(list), std::vector<int>(texts.size(), 0)) << "no patch is applied in a fresh game";
  }

  // The read-back fills the Editor from the game's player block and heat record.
  const GameAddress block = playerBlock();
  const struct {
    int line;
    int box;
    GameAddress offset;
  } values[] = {
      {__LINE__, id::money_box, player_block::money},        {__LINE__, id::chaos_box, player_block::chaos},
      {__LINE__, id::weapon_box, player_block::weaponParts}, {__LINE__, id::vehicle_box, player_block::vehicleParts},
      {__LINE__, id::armor_box, player_block::armorParts},
  };
  for (const auto& v : values) {
    SCOPED_TRACE(::testing::Message() << "row at line " << v.line);
    EXPECT_EQ(tree.text(v.box), std::to_string(gameI32(block + v.offset)));
  }
  char heat[32];
  std::snprintf(heat, sizeof heat, "%.2f", gameFloat(heatRecord() + heat_record::level));
  EXPECT_EQ(tree.text(id::heat_box), heat);

  // The hour slider shows the game's hour with its fraction cut off.
  const float hour = gameFloat(timeRecord() + time_record::hour);
  ASSERT_NE(hour, static_cast<float>(static_cast<int>(hour))) << "the stand-in's hour should have a fraction";
  EXPECT_EQ(tree.at(id::trackBar1).pos, static_cast<int>(hour));
  EXPECT_EQ(tree.at(id::trackBar1).min, 0);
  EXPECT_EQ(tree.at(id::trackBar1).max, 24);
  EXPECT_EQ(tree.at(id::trackBar2).pos, 25);
  EXPECT_EQ(tree.at(id::trackBar2).min, 25);
  EXPECT_EQ(tree.at(id::trackBar2).max, 25000);
}

TEST_F(StartUp, PlacesEveryControlAsDesigned) {
  startGameAndTrainer();
  const WindowTree tree = windowTree(trainerTitle);
  const struct {
    int line;
    int id, parent;
    const char* className;  // nullptr: not checked
    int x, y, w, h;
    const char* text;  // nullptr: filled from the game or the config
    int limit;         // -1: not checked
  } cases[] = {
      {__LINE__, id::label1, 0, "Static", 0, 0, 37, 13, "Status", -1},
      {__LINE__, id::status, 0, "Static", 3, 13, 217, 22, nullptr, -1},
      {__LINE__, id::tabControl1, 0, "SysTabControl32", 3, 43, 217, 229, nullptr, -1},
      {__LINE__, id::player_box, 0, "Edit", 3, 278, 217, 20, nullptr, -1},
      {__LINE__, id::help, 0, "Static", 3, 301, 217, 71, nullptr, -1},
      {__LINE__, id::checkedListBox1, id::tabPage1, "ListBox", 6, 6, 197, 154, nullptr, -1},
      {__LINE__, id::money_box, id::tabPage2, "Edit", 18, 6, 80, 20, nullptr, 8},
      {__LINE__, id::chaos_box, id::tabPage2, "Edit", 18, 32, 80, 20, nullptr, 8},
      {__LINE__, id::weapon_box, id::tabPage2, "Edit", 18, 58, 80, 20, nullptr, 8},
      {__LINE__, id::vehicle_box, id::tabPage2, "Edit", 18, 86, 80, 20, nullptr, 8},
      {__LINE__, id::armor_box, id::tabPage2, "Edit", 18, 112, 80, 20, nullptr, 1},
      {__LINE__, id::heat_box, id::tabPage2, "Edit", 18, 138, 80, 20, nullptr, 10},
      {__LINE__, id::button1, id::tabPage2, "Button", 106, 6, 88, 20, "Money", -1},
      {__LINE__, id::button2, id::tabPage2, "Button", 106, 32, 88, 20, "Chaos", -1},
      {__LINE__, id::button3, id::tabPage2, "Button", 104, 58, 90, 20, "Weapon Parts", -1},
      {__LINE__, id::button4, id::tabPage2, "Button", 104, 86, 90, 20, "Vehicle Parts", -1},
      {__LINE__, id::button5, id::tabPage2, "Button", 104, 112, 90, 20, "Armor Parts", -1},
      {__LINE__, id::button6, id::tabPage2, "Button", 104, 138, 90, 20, "Heat Level", -1},
      {__LINE__, id::checkedListBox2, id::tabPage3, "ListBox", 6, 6, 197, 34, nullptr, -1},
      {__LINE__, id::button8, id::tabPage3, "Button", 18, 46, 80, 20, "Dawn", -1},
      {__LINE__, id::button9, id::tabPage3, "Button", 104, 46, 80, 20, "Noon", -1},
      {__LINE__, id::button10, id::tabPage3, "Button", 18, 72, 80, 20, "Dusk", -1},
      {__LINE__, id::button11, id::tabPage3, "Button", 104, 72, 80, 20, "Night", -1},
      {__LINE__, id::trackBar1, id::tabPage3, "msctls_trackbar32", 6, 98, 197, 30, nullptr, -1},
      {__LINE__, id::label4, id::tabPage3, "Static", 7, 124, 197, 19,
       "  0            6           12           18          24", -1},
      {__LINE__, id::trackBar2, id::tabPage3, "msctls_trackbar32", 6, 144, 197, 20, nullptr, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "row at line " << c.line << ", control " << c.id);
    const Control& control = tree.at(c.id);
    EXPECT_EQ(control.parent, c.parent);
    if (c.className) EXPECT_EQ(control.className, c.className);
    EXPECT_EQ((std::vector<int>{control.x, control.y, control.w, control.h}), (std::vector<int>{c.x, c.y, c.w, c.h}));
    if (c.text) EXPECT_EQ(control.text, c.text);
    if (c.limit >= 0) EXPECT_EQ(control.limit, c.limit);
  }

  // The spawn panels are numbered like a numeric keypad: 7 8 9 on top.
  const struct {
    int line;
    int panel;  // 1..9
    int x, y;
    int box;  // the spawn box and button number it holds
  } panels[] = {
      {__LINE__, 1, 6, 6, 7},    {__LINE__, 2, 73, 6, 8},    {__LINE__, 3, 140, 6, 9},
      {__LINE__, 4, 6, 70, 4},   {__LINE__, 5, 73, 70, 5},   {__LINE__, 6, 140, 70, 6},
      {__LINE__, 7, 6, 134, 1},  {__LINE__, 8, 73, 134, 2},  {__LINE__, 9, 140, 134, 3},
  };
  for (const auto& p : panels) {
    SCOPED_TRACE(::testing::Message() << "row at line " << p.line << ", panel" << p.panel);
    const int panelId = id::panel1 + p.panel - 1;
    const Control& panel = tree.at(panelId);
    EXPECT_EQ(panel.parent, id::tabPage4);
    EXPECT_EQ((std::vector<int>{panel.x, panel.y, panel.w, panel.h}), (std::vector<int>{p.x, p.y, 61, 58}));
    const Control& box = tree.at(id::spawnBox1 + p.box - 1);
    EXPECT_EQ(box.parent, panelId);
    EXPECT_EQ(box.className, "Edit");
    EXPECT_EQ((std::vector<int>{box.x, box.y, box.w, box.h}), (std::vector<int>{3, 4, 53, 20}));
    const Control& button = tree.at(id::spawnButton1 + p.box - 1);
    EXPECT_EQ(button.parent, panelId);
    EXPECT_EQ(button.className, "Button");
    EXPECT_EQ((std::vector<int>{button.x, button.y, button.w, button.h}), (std::vector<int>{3, 30, 53, 23}));
    EXPECT_EQ(button.text, "Spawn");
  }
}

TEST_F(StartUp, HoverHelpFollowsThePointerOverTheTrainerList) {
  startGameAndTrainer();
  const auto selectedItem = [] {
    const WindowTree tree = windowTree(trainerTitle);
    for (const ListItem& item : tree.lists.at(id::checkedListBox1))
      if (item.selected) return item.index;
    return -1;
  };
  inspectOk({"hover", trainerTitle, std::to_string(id::checkedListBox1), "2"});
  EXPECT_TRUE(eventually([] { return controlText(id::help) == "String some cars together, your rope can never break!"; }))
      << controlText(id::help);
  EXPECT_EQ(selectedItem(), 2);

  inspectOk({"hover", trainerTitle, std::to_string(id::checkedListBox1), "5"});
  EXPECT_TRUE(eventually([] { return controlText(id::help) == "Heat won't increase any more! It's a jungle out there."; }));
  inspectOk({"leave", trainerTitle, std::to_string(id::checkedListBox1)});
  EXPECT_TRUE(eventually([] { return controlText(id::help).rfind(welcomeText, 0) == 0; }));
  EXPECT_EQ(selectedItem(), 5) << "leaving the list keeps its selection";

  inspectOk({"hover", trainerTitle, std::to_string(id::checkedListBox1), "-1"});
  EXPECT_TRUE(eventually([&] { return selectedItem() == -1; })) << "the pointer below the items clears the selection";
  EXPECT_EQ(controlText(id::help).rfind(welcomeText, 0), 0u);
  EXPECT_EQ(windowTree(trainerTitle).marks(id::checkedListBox1), std::vector<int>(7, 0)) << "hovering marks nothing";
}

using Running = TrainerTest;

// The trainer looks for the game on every 20 ms tick, so it has long ended
// when two seconds have passed.
TEST_F(Running, EndsWith25WithinTwoSecondsOfTheGamesEnd) {
  startGameAndTrainer();
  game->kill();  // returns once the game's process has ended
  const std::optional<int> code = trainer->waitForExit(2s);
  ASSERT_TRUE(code.has_value()) << "the trainer still ran two seconds after the game had ended";
  EXPECT_EQ(*code, 25);
}

// Every message that the window leaves to the default window procedure goes
// there with the window's own handle, the last one, WM_NCDESTROY, included.
// Wine's relay trace lists each call of DefWindowProcW with its arguments.
TEST_F(Running, TheDefaultWindowProcedureAlwaysGetsTheWindowsOwnHandle) {
  ASSERT_EQ(WineWorld::get()
                .wine({"reg", "add", "HKCU\\Software\\Wine\\Debug", "/v", "RelayInclude", "/t", "REG_SZ", "/d",
                       "user32.DefWindowProcW", "/f"})
                .exitCode,
            0);
  startGame();
  {
    ScopedEnvironment relay("WINEDEBUG", "+relay");
    launchTrainer();
  }
  ASSERT_TRUE(eventually([] { return windowTree(trainerTitle).found; }, 60s));
  const Answer tree = inspectOk({"tree", trainerTitle});
  const unsigned long long form = std::stoull((*tree.first("window"))["hwnd"], nullptr, 16);
  inspectOk({"close", trainerTitle});
  EXPECT_EQ(trainerExitCode(), 0);

  // "Call user32.DefWindowProcW(0001006e,00000082,00000000,00000000) ret=..."
  std::ifstream log(workDir / "trainer.log");
  const std::string call = "Call user32.DefWindowProcW(";
  int calls = 0;
  bool formDestroyed = false;
  for (std::string line; std::getline(log, line);) {
    const std::size_t at = line.find(call);
    if (at == std::string::npos) continue;
    ++calls;
    std::size_t end = 0;
    const unsigned long long hwnd = std::stoull(line.substr(at + call.size()), &end, 16);
    const unsigned long long message = std::stoull(line.substr(at + call.size() + end + 1), nullptr, 16);
    EXPECT_NE(hwnd, 0u) << line;
    constexpr unsigned long long wmNcDestroy = 0x82;
    if (hwnd == form && message == wmNcDestroy) formDestroyed = true;
  }
  EXPECT_GT(calls, 0) << "no relay trace in trainer.log";
  EXPECT_TRUE(formDestroyed) << "WM_NCDESTROY of the main window did not reach DefWindowProcW with its handle";
}

TEST_F(Running, ClosingTheWindowEndsWith0AndLeavesThePatchesInTheGame) {
  startGameAndTrainer();
  inspectOk({"listclick", trainerTitle, std::to_string(id::checkedListBox1), "0"});
  ASSERT_TRUE(gameBytesBecome(healthAddress, "E9 42 01 00 00 90"));

  inspectOk({"close", trainerTitle});
  EXPECT_EQ(trainerExitCode(), 0);
  EXPECT_EQ(hexOf(readGame(healthAddress, 6)), "E9 42 01 00 00 90");
  EXPECT_EQ(hexOf(readGame(breathAddress, 4)), "90 90 90 90");
  EXPECT_EQ(gameByte(mofo1), 0xEB);
  EXPECT_EQ(hexOf(readGame(gameLoop, 6)), "E9 63 93 B1 00 90");
}

}  // namespace
}  // namespace marrowkit::e2e
