// The trainer started before the game (marrowkit.exe --wait): no box while
// the game or its map is missing, nothing written before the map, then the
// start-up as on a loaded game, with the game kept in front.
#include <string>
#include <thread>
#include <vector>

#include "trainer_fixture.h"
#include "watch_log.h"

namespace marrowkit::e2e {
namespace {

constexpr const char* waitingTitle = "Marrowkit";
constexpr int waitingTextId = 1;
constexpr int quitButtonId = 2;
const std::string waitingText = "Waiting for Just Cause 2\xE2\x80\xA6";  // UTF-8, as the inspector writes

const std::vector<std::string> onlyTheSign{"MarrowkitWaiting \"Marrowkit\""};

using Waiting = TrainerTest;

// Watched for all of the wait: the trainer stays up, with the sign and no
// box, and writes nothing (a crash-fix site, the trainer's first write,
// keeps the game's byte until the map has loaded).
void expectWaiting(Child& trainer, std::chrono::milliseconds during, bool gameUp) {
  const auto until = Clock::now() + during;
  do {
    ASSERT_FALSE(trainer.exitCode()) << "the trainer ended with " << *trainer.exitCode();
    if (gameUp) {
      EXPECT_EQ(gameByte(mofo1), 0x74) << "a crash fix before the map";
      EXPECT_EQ(hexOf(readGame(gameLoop, 6)), "8B 86 5C 02 00 00") << "a hook before the map";
    }
    const TrainerWindows shown = trainerWindows();
    EXPECT_FALSE(shown.boxFound) << "a box while waiting";
    EXPECT_EQ(shown.othersShown, onlyTheSign);
    EXPECT_FALSE(windowTree(trainerTitle).found) << "the main window before the map";
    std::this_thread::sleep_for(300ms);
  } while (Clock::now() < until);
}

TEST_F(Waiting, NoBoxNoWriteUntilTheMapThenTheDocumentedStartUp) {
  launchTrainer({"--wait"});
  ASSERT_TRUE(eventually([&] { return windowTree(waitingTitle).visible || trainer->exitCode(); }));
  const WindowTree sign = windowTree(waitingTitle);
  EXPECT_EQ(sign.text(waitingTextId), waitingText);
  EXPECT_EQ(sign.text(quitButtonId), "Quit");
  expectWaiting(*trainer, 2500ms, false);  // no game at all

  // Late enough that the 2.5 s watch, however slow its looks, ends before it.
  startGame({"--world-after", "6000", "--watch", "0x00402A45"});  // mofo1
  expectWaiting(*trainer, 2500ms, true);  // the game without its map

  ASSERT_TRUE(eventually([&] { return trainer->exitCode() || windowTree(trainerTitle).found; }));
  ASSERT_FALSE(trainer->exitCode());
  ASSERT_TRUE(statusBecomes("3rd injection complete!!"));
  const WindowTree tree = windowTree(trainerTitle);
  EXPECT_EQ(tree.text(control_id::player_box), "Player block at 0x1010000");
  for (const GameAddress site : {mofo1, mofo2, mofo3, mofo4, mofo5, mofo6, mofo7, mofo8, mofo9, mofo10})
    EXPECT_EQ(gameByte(site), 0xEB) << "crash-fix site 0x" << std::hex << site;
  EXPECT_EQ(gameByte(gameLoop), 0xE9) << "the game-loop hook";
  EXPECT_TRUE(std::filesystem::exists(workDir / "config.ini"));
  const TrainerWindows shown = trainerWindows();
  EXPECT_FALSE(shown.boxFound);
  EXPECT_EQ(shown.othersShown, std::vector<std::string>{"Form1 \"Marrowkit v3.05b1\""}) << "the sign is gone";

  // The crash fix went in once, after the map loaded: the poll before the
  // change still saw the game's byte, and it was taken after the world line.
  WatchLog log(workDir / "game.log");
  log.update();
  const auto world = log.world();
  ASSERT_TRUE(world);
  ASSERT_TRUE(log.start());
  EXPECT_EQ(log.start()->value, 0x74);
  ASSERT_EQ(log.changes().size(), 1u);
  EXPECT_EQ(log.changes()[0].from, 0x74);
  EXPECT_EQ(log.changes()[0].to, 0xEB);
  EXPECT_GE(log.changes()[0].previousPoll, *world) << "written before the map loaded";

  // Attached as without waiting: the tick watches the game.
  game->kill();
  EXPECT_EQ(trainerExitCode(), 25);
}

// Started in the map, it comes up at once, as without the option.
TEST_F(Waiting, InTheMapItStartsAtOnce) {
  startGame();
  launchTrainer({"--wait"});
  // Watched all the way up: no sign, however briefly.
  bool signSeen = false;
  ASSERT_TRUE(eventually(
      [&] {
        signSeen = signSeen || windowTree(waitingTitle).visible;
        return trainer->exitCode() || windowTree(trainerTitle).found;
      },
      5s));
  ASSERT_FALSE(trainer->exitCode());
  EXPECT_FALSE(signSeen) << "the sign showed with the map loaded";
  ASSERT_TRUE(statusBecomes("3rd injection complete!!"));
  EXPECT_EQ(trainerWindows().othersShown, std::vector<std::string>{"Form1 \"Marrowkit v3.05b1\""});
}

TEST_F(Waiting, TheGameEndingBeforeItsMapEndsWith25WithoutABox) {
  startGame({"--no-world"});
  launchTrainer({"/wait"});
  ASSERT_TRUE(eventually([&] { return windowTree(waitingTitle).visible || trainer->exitCode(); }));
  expectWaiting(*trainer, 2500ms, true);  // long enough to have found the game
  game->kill();
  const std::optional<int> code = trainer->waitForExit(10s);
  ASSERT_TRUE(code) << "the trainer did not end with the game";
  EXPECT_EQ(*code, 25);
}

TEST_F(Waiting, TheSignsQuitAndCloseBoxEndWith5) {
  for (const bool byButton : {true, false}) {
    SCOPED_TRACE(byButton ? "Quit" : "close box");
    launchTrainer({"--wait"});
    ASSERT_TRUE(eventually([&] { return windowTree(waitingTitle).visible || trainer->exitCode(); }));
    ASSERT_FALSE(trainer->exitCode());
    if (byButton) {
      inspectOk({"click", waitingTitle, std::to_string(quitButtonId)});
    } else {
      inspectOk({"close", waitingTitle});
    }
    const std::optional<int> code = trainer->waitForExit(10s);
    ASSERT_TRUE(code) << "the trainer did not end";
    EXPECT_EQ(*code, 5);
    trainer.reset();
  }
}

// The game starting in front keeps the foreground while the sign is up and
// when the trainer's window comes up. Under Wine without a window manager a
// window shown with activation takes Wine's foreground, so this sees it.
TEST_F(Waiting, TheGameKeepsTheForeground) {
  startGame({"--world-after", "5000"});
  bringToFront(gameTitle);
  launchTrainer({"--wait"});
  ASSERT_TRUE(eventually([&] { return windowTree(waitingTitle).visible || trainer->exitCode(); }));
  std::this_thread::sleep_for(500ms);
  EXPECT_EQ(foreground().title, gameTitle) << "the sign took the foreground";
  ASSERT_TRUE(eventually([&] { return trainer->exitCode() || windowTree(trainerTitle).visible; }));
  ASSERT_FALSE(trainer->exitCode());
  ASSERT_TRUE(statusBecomes("3rd injection complete!!"));
  std::this_thread::sleep_for(500ms);
  EXPECT_EQ(foreground().title, gameTitle) << "the trainer's window took the foreground";
}

}  // namespace
}  // namespace marrowkit::e2e
