// A test with its own working directory, the stand-in game and the trainer
// started by pid, and the stand-in's fixed test layout (log, counters).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/control_ids.h"
#include "harness.h"
#include "standin/game_addresses.h"

namespace marrowkit::e2e {

// The tests check the trainer against the game's addresses as the stand-in
// owns them, never against the trainer's own address map.
using namespace jc2;

// Where the stand-in records the spawns that it carried out.
inline constexpr GameAddress spawnLogAddress = 0x01060000;
inline constexpr std::size_t spawnLogEntrySize = 24;

struct SpawnEntry {
  std::int32_t kind = 0;      // 1 vehicle, 0 object
  std::int32_t number = 0;    // the object-number argument of the game's spawn call
  std::int32_t vehicleId = 0; // after the vehicle path; -1 when it did not run
  float x = 0, y = 0, z = 0;
};

// The four cells of a spawn request as the trainer left them in the game.
struct SpawnRequestCells {
  std::uint8_t flag = 0;
  std::int32_t kind = 0;
  std::int32_t objectNumber = 0;
  std::int32_t vehicleId = 0;
};

// One variable of the environment for the programs started while it lives.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value, 1);
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
  ~ScopedEnvironment() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// The trainer's own top-level windows, found through its process id, since
// before the start-up has passed the main window has no title yet: whether a
// message box (class #32770) is among them, shown or not, and the class and
// title of every other one that is shown.
struct TrainerWindows {
  bool boxFound = false;
  std::vector<std::string> othersShown;  // class and title of each
};
TrainerWindows trainerWindows();

class TrainerTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Starts the stand-in game with its options and waits for its window.
  void startGame(const Args& options = {});
  // Starts the trainer in the test's working directory, with `options` as
  // its command line's arguments.
  void launchTrainer(const Args& options = {});
  // Starts the trainer and waits until its window is up; fails if it ended.
  void startTrainer();
  void startGameAndTrainer(const Args& gameOptions = {}) {
    startGame(gameOptions);
    startTrainer();
  }
  // Ends every process that the test started and waits until the game is gone.
  void stopProcesses();
  // The trainer's exit code, waiting for it to end.
  int trainerExitCode();

  std::string status() { return controlText(control_id::status); }
  // Waits until the status line shows `text`.
  ::testing::AssertionResult statusBecomes(const std::string& text);
  ::testing::AssertionResult gameBytesBecome(GameAddress address, const std::string& hex);

  GameAddress playerBlock();
  GameAddress timeRecord() { return gameU32(timeAddress); }
  GameAddress heatRecord() { return gameU32(heatPointerAddress); }

  std::vector<SpawnEntry> spawnLog();
  // Waits until the log holds `count` entries and returns them.
  std::vector<SpawnEntry> waitForSpawns(std::size_t count);

  // For a game that never runs the trainer's routines (the x86-64 stand-in):
  // clears the request flag and puts a value no request writes in the three
  // other cells, so that the trainer's next request shows in full; then waits
  // for the flag that the trainer writes last and reads the request.
  static constexpr std::int32_t staleSpawnValue = -7;
  void makeSpawnCellsStale();
  std::optional<SpawnRequestCells> waitForSpawnRequest();

  std::filesystem::path workDir;
  std::unique_ptr<Child> game;
  std::unique_ptr<Child> trainer;
  std::vector<std::unique_ptr<Child>> others;
};

}  // namespace marrowkit::e2e
