// Entry of the end-to-end tests: checks that the Windows programs and the
// tools are there, then runs every test inside one display and Wine prefix.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "harness.h"

namespace {

namespace fs = std::filesystem;
using marrowkit::e2e::Architecture;
using marrowkit::e2e::RunResult;
using marrowkit::e2e::WineWorld;
using namespace std::chrono_literals;

// CTest reads this exit code as "skipped".
constexpr int skipped = 77;

// Ties the one shared WineWorld to the whole run: googletest calls SetUp once before the first
// test and TearDown once after the last, so the tests share the same display and prefix.
class WineEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    try {
      WineWorld::get().start();
    } catch (const std::exception& error) {
      // start() may throw halfway, so whatever it had brought up is stopped before the failure is
      // reported. The fatal failure keeps googletest from running the tests, but TearDown still
      // follows, so stop() is called twice on this path.
      WineWorld::get().stop();
      FAIL() << "cannot set up the display and Wine prefix: " << error.what();
    }
  }
  void TearDown() override { WineWorld::get().stop(); }
};

// Looks for the name in each PATH directory in turn. It tests only that the entry exists, not that
// it can be executed; an unset PATH finds nothing, and empty entries are skipped.
bool onPath(const std::string& tool) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "";
  for (std::size_t at = 0; at <= dirs.size();) {
    const std::size_t colon = dirs.find(':', at);
    const std::string dir = dirs.substr(at, colon == std::string::npos ? std::string::npos : colon - at);
    if (!dir.empty() && fs::exists(fs::path(dir) / tool)) return true;
    if (colon == std::string::npos) break;
    // For "/usr/bin:/bin" the first colon is at 8, so the next search starts at 9. After a
    // trailing colon this equals the string's length, which substr still accepts and turns into an
    // empty, skipped entry.
    at = colon + 1;
  }
  return false;
}

struct Options {
  Architecture architecture = Architecture::i686;
  fs::path buildDir;
};

// --arch=i686|x86_64 and --build-dir=<the mingw build of that architecture>.
std::optional<Options> parseOptions(int argc, char** argv) {
  Options options;
  // A repeated option overwrites the earlier one, and one unknown argument rejects the whole
  // command line.
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--arch=i686") {
      options.architecture = Architecture::i686;
    } else if (arg == "--arch=x86_64") {
      options.architecture = Architecture::x86_64;
    } else if (arg.starts_with("--build-dir=")) {
      options.buildDir = arg.substr(std::string("--build-dir=").size());
    } else {
      return std::nullopt;
    }
  }
  if (options.buildDir.empty()) return std::nullopt;
  return options;
}

// Empty when the machine runs 32-bit programs; else the reason, in one line.
std::string why32BitCannotRun() {
  const RunResult check = marrowkit::e2e::run({"bash", MARROWKIT_SOURCE_DIR "/scripts/lib/check_32bit.sh"}, 60s);
  if (check.exitCode == 0) return {};
  // Without a newline, find gives npos and the whole output is taken.
  std::string reason = check.out.substr(0, check.out.find('\n'));
  // The caller takes an empty string as "can run", so a check that failed silently must still
  // yield some text.
  return reason.empty() ? "scripts/lib/check_32bit.sh failed with exit code " + std::to_string(check.exitCode) : reason;
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // InitGoogleTest has by now removed the flags it knows from argv; parsed earlier, they would be
  // rejected as unknown.
  const std::optional<Options> options = parseOptions(argc, argv);
  if (!options) {
    std::fprintf(stderr, "usage: e2e_tests [gtest options] --arch=i686|x86_64 --build-dir=<mingw build>\n");
    return 2;
  }
  const bool i686 = options->architecture == Architecture::i686;
  const char* arch = i686 ? "i686" : "x86_64";

  if (i686) {
    // Asked before the build is looked at, so a machine that cannot run 32-bit programs reports a
    // skip even when nothing was built.
    if (const std::string reason = why32BitCannotRun(); !reason.empty()) {
      std::printf("e2e (i686): SKIPPED: %s\n", reason.c_str());
      return skipped;
    }
  }

  const fs::path bin = options->buildDir / "bin";
  // Gathers all the absent programs so that one message names them together.
  std::vector<std::string> missing;
  for (const char* exe : {"marrowkit.exe", "JustCause2.exe", "inspector.exe"})
    if (!fs::exists(bin / exe)) missing.push_back(exe);
  if (!missing.empty()) {
    std::string list;
    for (const std::string& exe : missing) list += " " + exe;
    const char* preset = i686 ? "mingw" : "mingw64";
    std::fprintf(stderr,
                 "e2e (%s): FAILED: %s lacks%s. Build the Windows programs first (cmake --preset %s && "
                 "cmake --build --preset %s -j2).\n",
                 arch, bin.c_str(), list.c_str(), preset, preset);
    return 1;
  }
  const std::vector<std::string> tools = i686 ? std::vector<std::string>{"wine", "wineserver"}
                                              : std::vector<std::string>{"/usr/lib/wine/wine64",
                                                                         "/usr/lib/wine/wineserver64"};
  for (const std::string& tool : tools) {
    // Absolute paths are tested as they stand; bare names are searched for on PATH.
    if (!(tool.front() == '/' ? fs::exists(tool) : onPath(tool))) {
      std::fprintf(stderr, "e2e (%s): FAILED: %s is not installed (scripts/setup.sh installs it).\n", arch, tool.c_str());
      return 1;
    }
  }
  for (const char* tool : {"Xvfb", "xdotool", "xwininfo"}) {
    if (!onPath(tool)) {
      std::fprintf(stderr, "e2e (%s): FAILED: %s is not installed (scripts/setup.sh installs it).\n", arch, tool);
      return 1;
    }
  }

  std::printf("e2e (%s): %s programs from %s under %s\n", arch, arch, bin.c_str(),
              i686 ? "the 32-bit Wine loader" : "the 64-bit Wine loader with a win64 prefix");
  // Both settings must be made before RUN_ALL_TESTS, which calls start() through the environment's
  // SetUp.
  WineWorld::get().setArchitecture(options->architecture);
  WineWorld::get().setBinDir(bin);
  ::testing::AddGlobalTestEnvironment(new WineEnvironment);
  return RUN_ALL_TESTS();
}
