// Starting and ending the Windows programs of a benchmark run.
#include <stdexcept>

#include "phases.h"

namespace marrowkit::bench {

using namespace std::chrono_literals;

bool waitForWindow(const std::string& title, std::chrono::milliseconds deadline) {
  return e2e::eventually([&] { return e2e::windowTree(title).visible; }, deadline);
}

void closeWindowAndWait(const std::string& title, Child& process) {
  e2e::inspectOk({"close", title});
  if (!process.waitForExit(30s)) {
    process.kill();
    throw std::runtime_error("\"" + title + "\" did not end after WM_CLOSE");
  }
}

std::unique_ptr<Child> startGame(const Setup& setup, const Args& options, const std::filesystem::path& output) {
  Args args{setup.loader(), setup.exe("JustCause2.exe")};
  args.insert(args.end(), options.begin(), options.end());
  auto game = std::make_unique<Child>(args, setup.work, output);
  const bool up = e2e::eventually([&] { return game->exitCode() || e2e::windowTree(e2e::gameTitle).visible; }, 60s);
  if (game->exitCode())
    throw std::runtime_error("the stand-in game ended with " + std::to_string(*game->exitCode()) + "; see " +
                             output.string());
  if (!up) throw std::runtime_error("the stand-in game's window did not appear");
  return game;
}

}  // namespace marrowkit::bench
