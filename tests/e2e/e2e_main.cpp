// Entry of the end-to-end tests: checks that the Windows programs and the
// tools are there, then runs every test inside one display and Wine prefix.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "harness.h"

namespace {

namespace fs = std::filesystem;
using marrowkit::e2e::WineWorld;

// CTest reads this exit code as "skipped".
constexpr int skipped = 77;

class WineEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    try {
      WineWorld::get().start();
    } catch (const std::exception& error) {
      WineWorld::get().stop();
      FAIL() << "cannot set up the display and Wine prefix: " << error.what();
    }
  }
  void TearDown() override { WineWorld::get().stop(); }
};

bool onPath(const std::string& tool) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "";
  for (std::size_t at = 0; at <= dirs.size();) {
    const std::size_t colon = dirs.find(':', at);
    const std::string dir = dirs.substr(at, colon == std::string::npos ? std::string::npos : colon - at);
    if (!dir.empty() && fs::exists(fs::path(dir) / tool)) return true;
    if (colon == std::string::npos) break;
    at = colon + 1;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);

  const char* fromEnvironment = std::getenv("MARROWKIT_WINDOWS_BUILD_DIR");
  const fs::path bin = fs::path(fromEnvironment && *fromEnvironment ? fromEnvironment : MARROWKIT_WINDOWS_BUILD_DIR) / "bin";
  std::vector<std::string> missing;
  for (const char* exe : {"marrowkit.exe", "JustCause2.exe", "inspector.exe"})
    if (!fs::exists(bin / exe)) missing.push_back(exe);
  if (!missing.empty()) {
    std::string list;
    for (const std::string& exe : missing) list += " " + exe;
    std::fprintf(stderr,
                 "e2e: SKIPPED: %s lacks%s. Build the Windows programs first (cmake --preset mingw && "
                 "cmake --build --preset mingw -j2) or point MARROWKIT_WINDOWS_BUILD_DIR at their build.\n",
                 bin.c_str(), list.c_str());
    return skipped;
  }
  for (const char* tool : {"wine", "wineboot", "wineserver", "Xvfb", "xdotool", "xwininfo"}) {
    if (!onPath(tool)) {
      std::fprintf(stderr, "e2e: FAILED: %s is not installed (scripts/setup.sh installs it).\n", tool);
      return 1;
    }
  }

  WineWorld::get().setBinDir(bin);
  ::testing::AddGlobalTestEnvironment(new WineEnvironment);
  return RUN_ALL_TESTS();
}
