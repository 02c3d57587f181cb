#include "trainer_fixture.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace marrowkit::e2e {

namespace fs = std::filesystem;

void TrainerTest::SetUp() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "." + info->name();
  for (char& c : name)
    if (c == '/') c = '_';
  workDir = WineWorld::get().root() / "runs" / name;
  fs::remove_all(workDir);
  fs::create_directories(workDir);
  clearKeys();
}

namespace {

std::string contentOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What a failed test leaves to read: whether the programs were still running
// when it ended, and the end of what they and Wine printed.
void reportPrograms(const fs::path& workDir, std::unique_ptr<Child>& game, std::unique_ptr<Child>& trainer) {
  const auto state = [](std::unique_ptr<Child>& child) -> std::string {
    if (!child) return "not started";
    const std::optional<int> code = child->exitCode();
    return code ? "ended with " + std::to_string(*code) : "running";
  };
  std::fprintf(stderr, "after the failure: the stand-in game %s, the trainer %s\n", state(game).c_str(),
               state(trainer).c_str());
  for (const char* name : {"game.log", "trainer.log"}) {
    const std::string text = contentOf(workDir / name);
    constexpr std::size_t shown = 4000;
    const std::size_t from = text.size() > shown ? text.size() - shown : 0;
    if (!text.empty()) std::fprintf(stderr, "--- the end of %s ---\n%s\n", name, text.c_str() + from);
  }
}

}  // namespace

void TrainerTest::TearDown() {
  if (HasFailure()) reportPrograms(workDir, game, trainer);
  stopProcesses();
}

void TrainerTest::stopProcesses() {
  // The trainer first: with the game gone first it would end on its own.
  if (trainer) trainer->kill();
  if (game) game->kill();
  for (auto& other : others) other->kill();
  trainer.reset();
  game.reset();
  others.clear();
  const bool gone = eventually([] { return !inspect({"pids", gameImage}).first("process"); }, 10s);
  EXPECT_TRUE(gone) << "a game process outlived its test";
  clearKeys();
}

namespace {

// What the stand-in itself ends with: 0, or 2 when it cannot set itself up.
bool standinsOwnEnd(int code) { return code == 0 || code == 2; }

}  // namespace

void TrainerTest::startGame(const Args& options) {
  Args args{WineWorld::get().bin(gameImage).string()};
  args.insert(args.end(), options.begin(), options.end());
  const fs::path log = workDir / "game.log";
  const auto start = [&] {
    game = WineWorld::get().startWine(args, workDir, log);
    return eventually([&] { return game->exitCode() || windowTree(gameTitle).found; });
  };
  bool up = start();
  // Any other end is Wine's own start of the program failing (seen now and
  // then under load), not the stand-in's answer: start it once more.
  if (game->exitCode() && !standinsOwnEnd(*game->exitCode())) {
    std::fprintf(stderr, "the stand-in game ended with %d at its start; started again. Its output:\n%s\n",
                 *game->exitCode(), contentOf(log).c_str());
    up = start();
  }
  if (game->exitCode())
    throw HarnessError("the stand-in game ended with " + std::to_string(*game->exitCode()) + "; its output:\n" +
                       contentOf(log));
  if (!up) throw HarnessError("the stand-in game's window did not appear");
}

void TrainerTest::launchTrainer(const Args& options) {
  Args args{WineWorld::get().bin("marrowkit.exe").string()};
  args.insert(args.end(), options.begin(), options.end());
  trainer = WineWorld::get().startWine(args, workDir, workDir / "trainer.log");
}

void TrainerTest::startTrainer() {
  launchTrainer();
  const bool up = eventually([&] {
    if (trainer->exitCode()) return true;
    // The first page comes before the window shows, the other three right
    // after its first paint: the tests start once the last control of each is there.
    const WindowTree tree = windowTree(trainerTitle);
    return tree.found && tree.controls.count(control_id::checkedListBox1) &&
           tree.controls.count(control_id::button6) && tree.controls.count(control_id::trackBar2) &&
           tree.controls.count(control_id::spawnButtonId(9));
  });
  if (trainer->exitCode()) throw HarnessError("the trainer ended with " + std::to_string(*trainer->exitCode()));
  if (!up) throw HarnessError("the trainer's window did not appear");
}

TrainerWindows trainerWindows() {
  const Answer answer = inspect({"windows", "marrowkit.exe"});
  if (answer.exitCode != 0) throw HarnessError("no window list of marrowkit.exe: " + answer.raw);
  TrainerWindows windows;
  for (const Record& window : answer.records) {
    if (window.kind != "window") continue;
    if (window["class"] == "#32770") {
      windows.boxFound = true;
    } else if (window["visible"] == "1") {
      windows.othersShown.push_back(window["class"] + " \"" + window["title"] + "\"");
    }
  }
  return windows;
}

int TrainerTest::trainerExitCode() {
  const std::optional<int> code = trainer->waitForExit(30s);
  if (!code) throw HarnessError("the trainer did not end");
  return *code;
}

::testing::AssertionResult TrainerTest::statusBecomes(const std::string& text) {
  std::string last;
  if (eventually([&] { return (last = status()) == text; })) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "status line shows \"" << last << "\", expected \"" << text << "\"";
}

::testing::AssertionResult TrainerTest::gameBytesBecome(GameAddress address, const std::string& hex) {
  const std::vector<std::uint8_t> expected = bytesOf(hex);
  std::vector<std::uint8_t> last;
  if (eventually([&] { return (last = readGame(address, expected.size())) == expected; }))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "game bytes at 0x" << std::hex << address << " are " << hexOf(last)
                                       << ", expected " << hexOf(expected);
}

GameAddress TrainerTest::playerBlock() { return gameU32(gameU32(playerStaticPointer) + chain::playerBlockLink); }

std::vector<SpawnEntry> TrainerTest::spawnLog() {
  const std::uint32_t count = gameU32(spawnLogAddress);
  std::vector<SpawnEntry> entries;
  if (count == 0) return entries;
  const std::vector<std::uint8_t> raw = readGame(spawnLogAddress + 4, count * spawnLogEntrySize);
  for (std::uint32_t i = 0; i < count; ++i) {
    SpawnEntry entry;
    const std::uint8_t* at = raw.data() + i * spawnLogEntrySize;
    std::memcpy(&entry.kind, at, 4);
    std::memcpy(&entry.number, at + 4, 4);
    std::memcpy(&entry.vehicleId, at + 8, 4);
    std::memcpy(&entry.x, at + 12, 4);
    std::memcpy(&entry.y, at + 16, 4);
    std::memcpy(&entry.z, at + 20, 4);
    entries.push_back(entry);
  }
  return entries;
}

std::vector<SpawnEntry> TrainerTest::waitForSpawns(std::size_t count) {
  std::vector<SpawnEntry> entries;
  eventually([&] { return (entries = spawnLog()).size() >= count; });
  return entries;
}

void TrainerTest::makeSpawnCellsStale() {
  writeGame(spawnRequestAddress, {0});
  for (const GameAddress cell : {spawnKindAddress, spawnObjectAddress, vehicleIdAddress})
    writeGame(cell, le32(static_cast<std::uint32_t>(staleSpawnValue)));
}

std::optional<SpawnRequestCells> TrainerTest::waitForSpawnRequest() {
  if (!eventually([] { return gameByte(spawnRequestAddress) != 0; })) return std::nullopt;
  return SpawnRequestCells{gameByte(spawnRequestAddress), gameI32(spawnKindAddress), gameI32(spawnObjectAddress),
                           gameI32(vehicleIdAddress)};
}

}  // namespace marrowkit::e2e
