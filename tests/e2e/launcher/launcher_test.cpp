// The Linux launcher marrowkit.sh as a player runs it: from the unzipped
// release zip of the build under test, with a clean environment and a `wine`
// on PATH that only fails. It must join the stand-in game's own session (a
// prefix whose server was started with Proton's sync variables), go through
// Steam's launcher service when the game has one and fall back where that
// service cannot start the trainer, and refuse with a message where it cannot
// choose. Steam's parts are fakes that do what Valve's sources say the real
// ones do. This program runs in a process-ID namespace of its own (alone.sh),
// so the only games that the script can see are the tests'.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "trainer_fixture.h"

namespace marrowkit::e2e {
namespace {

namespace fs = std::filesystem;

// What the script promises: the documents' texts, typed here.
const std::string notRunningText = "Just Cause 2 is not running under Wine or Proton";
// The launch option that starts only the service; the script's own is scriptOption().
const std::string serviceOption = "STEAM_COMPAT_LAUNCHER_SERVICE=proton %command%";
const std::string gameService = "com.steampowered.App8190";
const std::string syncMessage =
    "Server is running with WINEFSYNC but this process is not, please enable WINEFSYNC or restart wineserver.";
// The status line after a start that attached and placed all three routines.
const std::string startedStatus = "3rd injection complete!!";
// When the service's client ends with 125 to 127, the trainer never ran.
const std::string serviceFailed = "Steam's launcher service could not start the trainer here";
// Every top-level folder that Steam's container shares, and the way to others.
const std::string sharedFolders =
    "Steam's container shares (/home, /media, /mnt, /run/media, /opt, /srv, /tmp, /var/tmp; another top-level "
    "folder only when named in STEAM_COMPAT_MOUNTS";
// What the client prints when the service cannot enter the trainer's folder.
const std::string clientRefusal =
    "steam-runtime-launch-client[4242]: E: Unable to change to directory: No such file or directory";
const std::string gameEnded = "the game has ended";
const std::string flatpakSandbox = "inside the sandbox of the Flatpak ";
const std::string snapConfinement = "inside the Snap ";
// What the client says when it loses the service before the trainer's status.
const std::string lostContact = "the client lost contact with Steam's launcher service";

std::string contentOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& path, const std::string& text, bool program = false) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
  if (program) fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                         fs::perms::others_read | fs::perms::others_exec);
}

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The NUL-separated strings of a /proc file; empty when it cannot be read.
std::vector<std::string> procStrings(const fs::path& path) {
  std::vector<std::string> out;
  std::string raw;
  try {
    raw = contentOf(path);
  } catch (const std::ios_base::failure&) {
    return out;  // the process ended while it was read
  }
  for (std::size_t at = 0; at < raw.size();) {
    const std::size_t end = std::min(raw.find('\0', at), raw.size());
    out.push_back(raw.substr(at, end - at));
    at = end + 1;
  }
  return out;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    out.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return out;
}

std::vector<pid_t> allPids() {
  std::vector<pid_t> pids;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename();
    if (!name.empty() && std::all_of(name.begin(), name.end(), ::isdigit)) pids.push_back(std::stoi(name));
  }
  return pids;
}

// Processes whose own name, the first word of the command line (which Wine
// sets to the Windows program), is `image` in any letter case.
std::vector<pid_t> processesNamed(const std::string& image) {
  std::vector<pid_t> found;
  for (const pid_t pid : allPids()) {
    const std::vector<std::string> words = procStrings("/proc/" + std::to_string(pid) + "/cmdline");
    if (words.empty()) continue;
    const std::string name = words[0].substr(words[0].find_last_of("/\\") + 1);
    if (lower(name) == lower(image)) found.push_back(pid);
  }
  return found;
}

std::map<std::string, std::string> environmentOf(pid_t pid) {
  std::map<std::string, std::string> variables;
  for (const std::string& entry : procStrings("/proc/" + std::to_string(pid) + "/environ")) {
    const std::size_t equals = entry.find('=');
    if (equals != std::string::npos) variables[entry.substr(0, equals)] = entry.substr(equals + 1);
  }
  return variables;
}

// The environment of the wineserver that serves `prefix`.
std::optional<std::map<std::string, std::string>> serverEnvironment(const std::string& prefix) {
  for (const pid_t pid : allPids()) {
    std::error_code error;
    const fs::path exe = fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", error);
    if (error || !exe.filename().string().starts_with("wineserver")) continue;
    std::map<std::string, std::string> variables = environmentOf(pid);
    if (variables["WINEPREFIX"] == prefix) return variables;
  }
  return std::nullopt;
}

std::string variableOf(const std::map<std::string, std::string>& variables, const std::string& name) {
  const auto found = variables.find(name);
  return found == variables.end() ? "(unset)" : found->second;
}

// The Wine loader of the build under test as a path, for scripts that must
// not find it on their own PATH.
std::string loaderPath() {
  const std::string loader = WineWorld::get().loader();
  if (loader.find('/') != std::string::npos) return loader;
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  for (std::size_t at = 0; at <= path.size();) {
    const std::size_t colon = std::min(path.find(':', at), path.size());
    const fs::path candidate = fs::path(path.substr(at, colon - at)) / loader;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    at = colon + 1;
  }
  throw HarnessError("no " + loader + " on PATH");
}

class Launcher : public TrainerTest {
 protected:
  // A prefix of its own whose wineserver is started with the variables that
  // Proton sets (Debian's Wine ignores them), made once for all tests.
  static void SetUpTestSuite() {
    if (!fsyncPrefix.empty()) return;
    fsyncPrefix = (WineWorld::get().root() / "fsync-prefix").string();
    fs::create_directories(fsyncPrefix);
    const FsyncSession session;
    const RunResult boot = WineWorld::get().wine({"wineboot", "-i"}, 300s);
    if (boot.exitCode != 0) throw HarnessError("wineboot -i failed in " + fsyncPrefix + ": " + boot.out);
    WineWorld::get().wine({"reg", "add", "HKCU\\Software\\Wine\\WineDbg", "/v", "ShowCrashDialog", "/t",
                           "REG_DWORD", "/d", "0", "/f"});
  }

  // While it lives, programs started by the test join the fsync prefix.
  struct FsyncSession {
    ScopedEnvironment prefix{"WINEPREFIX", fsyncPrefix.c_str()};
    ScopedEnvironment fsync{"WINEFSYNC", "1"};
    ScopedEnvironment esync{"WINEESYNC", "1"};
  };

  void SetUp() override {
    // The script looks at every process it can see: started any other way
    // than by alone.sh, the tests would see other runs' games, and start
    // trainers in their prefixes.
    std::error_code error;
    if (getpid() != 1 || fs::read_symlink("/proc/self", error) != "1")
      GTEST_FAIL() << "not alone in a process-ID namespace of its own with its own /proc (process " << getpid()
                   << "): run this program through tests/e2e/launcher/alone.sh";
    TrainerTest::SetUp();
    release = unpackRelease(workDir / "Marrowkit download");
    home = workDir / "home";
    fs::create_directories(home);
    writeFile(workDir / "path" / "wine",
              "#!/bin/sh\necho \"the wine on PATH was started: $*\" >&2\ntouch '" + pathWineMark().string() +
                  "'\nexit 1\n",
              true);
  }

  // The release zip of the build under test, packed as the release packs it
  // and unpacked with Info-ZIP's unzip into `folder`.
  static fs::path unpackRelease(const fs::path& folder) {
    const bool i686 = WineWorld::get().architecture() == Architecture::i686;
    const fs::path zipDir = folder.parent_path() / "zip";
    const RunResult pack = run({"python3", MARROWKIT_SOURCE_DIR "/scripts/lib/package.py",
                                WineWorld::get().bin("marrowkit.exe").string(), i686 ? "i686" : "x86-64",
                                zipDir.string()});
    if (pack.exitCode != 0) throw HarnessError("package.py failed: " + pack.out);
    const std::string zip = pack.out.substr(0, pack.out.find('\n'));
    const RunResult unzip = run({"unzip", "-q", "-o", zip, "-d", folder.string()});
    if (unzip.exitCode != 0) throw HarnessError("unzip failed: " + unzip.out);
    return folder;
  }

  fs::path pathWineMark() const { return workDir / "wine on PATH was started"; }

  // Starts ./marrowkit.sh from the release folder, from another working
  // directory, with nothing of Wine's in its environment.
  std::unique_ptr<Child> startLauncher(const Args& extra = {}, const Args& scriptArgs = {}) {
    Args argv{"env", "-i", "HOME=" + home.string(), "PATH=" + (workDir / "path").string() + ":/usr/bin:/bin"};
    if (withDisplay) argv.push_back("DISPLAY=" + WineWorld::get().display());
    argv.insert(argv.end(), extra.begin(), extra.end());
    argv.push_back((release / "marrowkit.sh").string());
    argv.insert(argv.end(), scriptArgs.begin(), scriptArgs.end());
    fs::remove(workDir / "launcher.log");
    return std::make_unique<Child>(argv, workDir, workDir / "launcher.log");
  }

  // Runs the script to its end; its exit code and what it printed.
  RunResult runLauncher(const Args& extra = {}, const Args& scriptArgs = {}) {
    std::unique_ptr<Child> launcher = startLauncher(extra, scriptArgs);
    const std::optional<int> code = launcher->waitForExit(60s);
    return {code.value_or(-1), contentOf(workDir / "launcher.log")};
  }

  std::string launcherOutput() { return contentOf(workDir / "launcher.log"); }

  // Waits for the trainer's window, started by the script `launcher`, in the
  // session of the current WINEPREFIX.
  ::testing::AssertionResult trainerComesUp(Child& launcher) {
    const bool up = eventually(
        [&] {
          if (launcher.exitCode()) return true;
          const WindowTree tree = windowTree(trainerTitle);
          return tree.found && !tree.controls.empty();
        },
        60s);
    if (launcher.exitCode())
      return ::testing::AssertionFailure() << "the script ended with " << *launcher.exitCode() << ":\n"
                                           << launcherOutput();
    if (!up) return ::testing::AssertionFailure() << "no trainer window; the script says:\n" << launcherOutput();
    return ::testing::AssertionSuccess();
  }

  // Closes the trainer's window; the script ends with the trainer's code.
  int closeTrainer(Child& launcher) {
    inspectOk({"close", trainerTitle});
    const std::optional<int> code = launcher.waitForExit(30s);
    if (!code) throw HarnessError("the script did not end after the trainer was closed");
    return *code;
  }

  // How libraryfolders.vdf lists a second library: as current Steam clients
  // write it (a block per library with its "path" and apps), as older ones
  // did (a numbered key whose value is the folder), or not at all.
  enum class Vdf { none, current, old };
  static void writeLibraryFolders(const fs::path& vdf, Vdf form, const fs::path& steam, const fs::path& library) {
    if (form == Vdf::current)
      writeFile(vdf, "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"" + steam.string() +
                         "\"\n\t\t\"label\"\t\t\"\"\n\t\t\"contentid\"\t\t\"4613718206785413912\"\n"
                         "\t\t\"apps\"\n\t\t{\n\t\t\t\"228980\"\t\t\"29212173\"\n\t\t}\n\t}\n"
                         "\t\"1\"\n\t{\n\t\t\"path\"\t\t\"" + library.string() +
                         "\"\n\t\t\"apps\"\n\t\t{\n\t\t\t\"8190\"\t\t\"3945721664\"\n\t\t}\n\t}\n}\n");
    if (form == Vdf::old)
      writeFile(vdf, "\"LibraryFolders\"\n{\n\t\"TimeNextStatsReport\"\t\t\"1546581392\"\n"
                     "\t\"ContentStatsID\"\t\t\"-6209389484787519226\"\n\t\"1\"\t\t\"" + library.string() +
                         "\"\n}\n");
  }

  // Where a Steam Linux Runtime's client sits in a library's steamapps.
  static fs::path clientIn(const fs::path& apps, const std::string& runtime) {
    return apps / "common" / ("SteamLinuxRuntime_" + runtime) / "pressure-vessel/bin/steam-runtime-launch-client";
  }

  // A steam-runtime-launch-client that behaves as the real one: `--list`
  // prints `list`; a launch records its arguments in `calls`, then runs
  // `launch` (the command in "$@") as the service would: in the game's
  // session (the current WINEPREFIX, with its `wine` first on PATH), with
  // Proton's WINEDEBUG=-all, in --directory, --env's variables set over it.
  // With `listFrom`, --list prints that file instead, as it is at the time.
  void writeClient(const fs::path& path, const std::string& list, const fs::path& calls,
                   const std::string& launch = "exec \"$@\"\n", const fs::path& listFrom = {}) {
    const fs::path container = workDir / "container";
    writeFile(container / "wine", "#!/bin/sh\nexec '" + loaderPath() + "' \"$@\"\n", true);
    const char* prefix = std::getenv("WINEPREFIX");
    writeFile(path,
              "#!/bin/sh\n"
              "for arg in \"$@\"; do printf '[%s]' \"$arg\"; done >>'" + calls.string() + "'\n"
              "echo >>'" + calls.string() + "'\n"
              "if [ \"$1\" = --list ]; then " +
                  (listFrom.empty() ? "printf '%s' '" + list + "'" : "cat '" + listFrom.string() + "' 2>/dev/null") +
                  "; exit 0; fi\n"
              "export PATH='" + container.string() + "':$PATH WINEPREFIX='" + (prefix ? prefix : "") +
                  "' WINEDEBUG=-all\n"
              "while [ \"$#\" -gt 0 ]; do\n"
              "  case $1 in\n"
              "    --directory) cd \"$2\" || exit 125; shift 2 ;;\n"
              "    --directory=*) cd \"${1#*=}\" || exit 125; shift ;;\n"
              "    --env) export \"$2\"; shift 2 ;;\n"
              "    --env=*) export \"${1#--env=}\"; shift ;;\n"
              "    --) shift; break ;;\n"
              "    *) shift ;;\n"
              "  esac\n"
              "done\n" + launch,
              true);
  }

  // A launch as the service's client takes it: the game's service (inside
  // its container, not alongside Steam), the trainer's folder, WINEDEBUG for
  // Wine's errors, and `wine marrowkit.exe`.
  void expectServiceCall(const std::string& call, const std::string& winedebug) const {
    const std::string folder = release.string();
    EXPECT_NE(call.find("[--bus-name=" + gameService + "]"), std::string::npos) << call;
    EXPECT_TRUE(call.find("[--directory][" + folder + "]") != std::string::npos ||
                call.find("[--directory=" + folder + "]") != std::string::npos)
        << call;
    EXPECT_NE(call.find("[--env=WINEDEBUG=" + winedebug + "]"), std::string::npos) << call;
    EXPECT_EQ(call.find("--alongside-steam"), std::string::npos) << call;
    EXPECT_TRUE(call.ends_with("[--][wine][" + folder + "/marrowkit.exe]")) << call;
  }

  // The launch option as the player sets it: the script's own path, quoted.
  std::string scriptOption() const { return "\"" + (release / "marrowkit.sh").string() + "\" %command%"; }

  static inline std::string fsyncPrefix;
  fs::path release;
  fs::path home;
  bool withDisplay = true;  // the script's shell has the test's DISPLAY
};

TEST_F(Launcher, JoinsTheGamesSessionWithTheVariablesOfItsServer) {
  const FsyncSession session;
  startGame();
  const auto server = serverEnvironment(fsyncPrefix);
  ASSERT_TRUE(server) << "no wineserver serves " << fsyncPrefix;
  ASSERT_EQ(variableOf(*server, "WINEFSYNC"), "1");
  ASSERT_EQ(variableOf(*server, "WINEESYNC"), "1");

  std::unique_ptr<Child> launcher = startLauncher();
  ASSERT_TRUE(trainerComesUp(*launcher));
  EXPECT_EQ(status(), startedStatus);
  EXPECT_TRUE(fs::exists(release / "config.ini")) << "config.ini belongs beside marrowkit.exe";
  EXPECT_FALSE(fs::exists(workDir / "config.ini")) << "written in the script's working directory";
  EXPECT_FALSE(fs::exists(pathWineMark())) << launcherOutput();

  const std::vector<pid_t> trainers = processesNamed("marrowkit.exe");
  ASSERT_EQ(trainers.size(), 1u);
  const auto environment = environmentOf(trainers[0]);
  EXPECT_EQ(variableOf(environment, "WINEPREFIX"), fsyncPrefix);
  EXPECT_EQ(variableOf(environment, "WINEFSYNC"), "1");
  EXPECT_EQ(variableOf(environment, "WINEESYNC"), "1");
  EXPECT_EQ(variableOf(environment, "WINENTSYNC"), "(unset)");
  EXPECT_EQ(variableOf(environment, "WINEDEBUG"), "err+all");

  EXPECT_EQ(closeTrainer(*launcher), 0);
}

TEST_F(Launcher, TakesSteamsLauncherServiceFirstWhenItListsTheGame) {
  // The game also runs in a session that the script could join on its own.
  startGame();
  const struct {
    int line;
    const char* steam;      // Steam's folder under HOME
    const char* apps;       // its steamapps folder, as old installs spell it or new ones
    Vdf vdf;                // how libraryfolders.vdf names `library`
    const char* library;    // under HOME; nullptr: Steam's folder
    const char* runtime;    // SteamLinuxRuntime_<runtime> holds the client
    const char* list;       // what the client's --list prints
    const char* winedebug;  // the player's WINEDEBUG; nullptr: unset
    bool service;           // the script must run the trainer through the client
  } cases[] = {
      {__LINE__, ".local/share/Steam", "steamapps", Vdf::none, nullptr, "sniper",
       "--bus-name=com.steampowered.App8190.Instance7\n--bus-name=com.steampowered.App8190\n", nullptr, true},
      {__LINE__, ".steam/steam", "steamapps", Vdf::none, nullptr, "sniper", "--bus-name=com.steampowered.App8190\n",
       nullptr, true},
      {__LINE__, ".var/app/com.valvesoftware.Steam/.local/share/Steam", "steamapps", Vdf::none, nullptr, "sniper",
       "--bus-name=com.steampowered.App8190\n", nullptr, true},
      {__LINE__, "snap/steam/common/.local/share/Steam", "steamapps", Vdf::none, nullptr, "soldier",
       "--bus-name=com.steampowered.App8190\n", nullptr, true},
      {__LINE__, ".steam/steam", "SteamApps", Vdf::none, nullptr, "soldier", "--bus-name=com.steampowered.App8190\n",
       nullptr, true},
      // The Snap with hidden snap folders; steamapps in yet another case; Proton 11's runtime.
      {__LINE__, ".snap/data/steam/common/.local/share/Steam", "steamapps", Vdf::none, nullptr, "sniper",
       "--bus-name=com.steampowered.App8190\n", nullptr, true},
      {__LINE__, ".local/share/Steam", "STEAMAPPS", Vdf::current, "Games/Other Library", "4",
       "--bus-name=com.steampowered.App8190\n", nullptr, true},
      {__LINE__, ".local/share/Steam", "steamapps", Vdf::current, "Games/Steam Library", "sniper",
       "--bus-name=com.steampowered.App8190\n", nullptr, true},
      // Proton 7.0's runtime, in a library that an older Steam client listed.
      {__LINE__, ".local/share/Steam", "steamapps", Vdf::old, "Old Library", "soldier",
       "--bus-name=com.steampowered.App8190\n", nullptr, true},
      // The player's own WINEDEBUG goes to the trainer instead.
      {__LINE__, ".local/share/Steam", "steamapps", Vdf::none, nullptr, "sniper",
       "--bus-name=com.steampowered.App8190\n", "warn+heap", true},
      // Other games' services, and the game's under another name: not the game's service.
      {__LINE__, ".local/share/Steam", "steamapps", Vdf::none, nullptr, "sniper",
       "--bus-name=com.steampowered.App81900\n--bus-name=com.steampowered.App8190.Instance7\n", nullptr, false},
  };
  int row = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "row at line " << c.line << ": " << c.steam << "/" << c.apps << " "
                                    << (c.library ? c.library : "") << ", " << c.runtime
                                    << (c.service ? "" : ", not listed"));
    home = workDir / ("home" + std::to_string(++row));
    const fs::path steam = home / c.steam;
    const fs::path library = c.library ? home / c.library : steam;
    fs::create_directories(steam / c.apps);
    if (c.vdf != Vdf::none) writeLibraryFolders(steam / c.apps / "libraryfolders.vdf", c.vdf, steam, library);
    const fs::path calls = workDir / ("calls" + std::to_string(row));
    writeClient(clientIn(library / c.apps, c.runtime), c.list, calls);

    std::unique_ptr<Child> launcher = startLauncher(c.winedebug ? Args{std::string("WINEDEBUG=") + c.winedebug}
                                                                : Args{});
    ASSERT_TRUE(trainerComesUp(*launcher));
    EXPECT_EQ(status(), startedStatus);
    const std::vector<std::string> made = lines(contentOf(calls));
    ASSERT_EQ(made.size(), c.service ? 2u : 1u) << contentOf(calls);
    EXPECT_EQ(made[0], "[--list]");
    if (c.service) expectServiceCall(made[1], c.winedebug ? c.winedebug : "err+all");
    const std::vector<pid_t> trainers = processesNamed("marrowkit.exe");
    ASSERT_EQ(trainers.size(), 1u);
    // Proton's -all is the service's: it must not reach the trainer.
    EXPECT_EQ(variableOf(environmentOf(trainers[0]), "WINEDEBUG"), c.winedebug ? c.winedebug : "err+all");
    EXPECT_TRUE(fs::exists(release / "config.ini"));
    EXPECT_FALSE(fs::exists(pathWineMark())) << launcherOutput();
    EXPECT_EQ(closeTrainer(*launcher), 0);
    fs::remove(release / "config.ini");
  }
}

TEST_F(Launcher, WhenTheGameEndsAndTheServiceStopsTheTrainerEndsWith25) {
  startGame();
  // The service ends what it still runs when the game's command ends, with
  // SIGTERM; its client then reports 128 + 15 (the x86-64 trainer under
  // Wine 8 here, sent SIGTERM, ends by it too).
  const std::string gamePid = std::to_string(game->pid());
  const fs::path calls = workDir / "calls";
  writeClient(clientIn(home / ".local/share/Steam/steamapps", "sniper"), "--bus-name=com.steampowered.App8190\n",
              calls,
              "\"$@\" &\n"
              "command=$!\n"
              "while kill -0 " + gamePid + " 2>/dev/null; do sleep 0.1; done\n"
              "kill -TERM $command; kill -CONT $command\n"
              "wait $command\n"
              "exit 143\n");
  std::unique_ptr<Child> launcher = startLauncher();
  ASSERT_TRUE(trainerComesUp(*launcher));
  ASSERT_TRUE(statusBecomes(startedStatus));
  const std::vector<pid_t> trainers = processesNamed("marrowkit.exe");
  ASSERT_EQ(trainers.size(), 1u);
  // Held still, the trainer cannot see the game go and end first with 25 of
  // its own: the service is first, as it can be.
  ASSERT_EQ(kill(trainers[0], SIGSTOP), 0);
  game->kill();
  const std::optional<int> code = launcher->waitForExit(60s);
  ASSERT_TRUE(code) << launcherOutput();
  EXPECT_EQ(*code, 25) << launcherOutput();
  EXPECT_NE(launcherOutput().find("the game has ended"), std::string::npos) << launcherOutput();
  EXPECT_EQ(lines(contentOf(calls)).size(), 2u) << contentOf(calls);
  EXPECT_EQ(processesNamed("marrowkit.exe"), std::vector<pid_t>{});
  EXPECT_FALSE(fs::exists(pathWineMark())) << launcherOutput();
}

TEST_F(Launcher, WhenTheServiceCannotStartTheTrainerJoinsTheGamesServerInstead) {
  const FsyncSession session;
  startGame();
  const fs::path calls = workDir / "calls";
  writeClient(clientIn(home / ".local/share/Steam/steamapps", "sniper"), "--bus-name=com.steampowered.App8190\n",
              calls, "echo '" + clientRefusal + "' >&2\nexit 125\n");
  std::unique_ptr<Child> launcher = startLauncher();
  ASSERT_TRUE(trainerComesUp(*launcher));
  EXPECT_EQ(status(), startedStatus);
  EXPECT_EQ(lines(contentOf(calls)).size(), 2u) << contentOf(calls);
  const std::string said = launcherOutput();
  for (const std::string& text : {serviceFailed, clientRefusal, sharedFolders})
    EXPECT_NE(said.find(text), std::string::npos) << text << " in:\n" << said;
  EXPECT_LT(said.find(serviceFailed), said.find(clientRefusal)) << said;
  const std::vector<pid_t> trainers = processesNamed("marrowkit.exe");
  ASSERT_EQ(trainers.size(), 1u);
  const auto environment = environmentOf(trainers[0]);
  EXPECT_EQ(variableOf(environment, "WINEPREFIX"), fsyncPrefix);
  EXPECT_EQ(variableOf(environment, "WINEFSYNC"), "1");
  EXPECT_EQ(variableOf(environment, "WINEDEBUG"), "err+all");
  EXPECT_FALSE(fs::exists(pathWineMark())) << said;
  EXPECT_EQ(closeTrainer(*launcher), 0);
}

TEST_F(Launcher, WithoutAGameSaysSoAndStartsNoTrainer) {
  const struct {
    int line;
    bool steam;  // Steam is installed: the message names the launch option
  } cases[] = {{__LINE__, false}, {__LINE__, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "row at line " << c.line << (c.steam ? ": with Steam" : ": no Steam"));
    if (c.steam) fs::create_directories(home / ".local/share/Steam/steamapps");
    const RunResult result = runLauncher();
    EXPECT_EQ(result.exitCode, 5) << result.out;
    EXPECT_NE(result.out.find(notRunningText), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find(scriptOption()) != std::string::npos, c.steam) << result.out;
    EXPECT_EQ(processesNamed("marrowkit.exe"), std::vector<pid_t>{});
    EXPECT_FALSE(fs::exists(release / "config.ini")) << "a trainer was started";
    EXPECT_FALSE(fs::exists(pathWineMark()));
  }
}

TEST_F(Launcher, NamesBothPrefixesWhenTwoRunTheGameAndJoinsNeither) {
  {
    const FsyncSession session;
    startGame();
    others.push_back(std::move(game));
  }
  startGame();
  const RunResult result = runLauncher();
  EXPECT_EQ(result.exitCode, 1) << result.out;
  for (const std::string& prefix : {fsyncPrefix, std::string(std::getenv("WINEPREFIX"))})
    EXPECT_NE(result.out.find(prefix + "\n"), std::string::npos) << "names " << prefix << ":\n" << result.out;
  EXPECT_EQ(processesNamed("marrowkit.exe"), std::vector<pid_t>{});
  EXPECT_FALSE(fs::exists(release / "config.ini")) << "a trainer was started";
  EXPECT_FALSE(fs::exists(pathWineMark()));
}

// Wine's side faked, for what the real one here cannot show: a "wineserver"
// and a "JustCause2.exe" that only wait (copies of sleep under those names,
// with a session's environment), and loaders beside the server that record
// how they were started, print what Wine would and end as told.
class FakeSession : public Launcher {
 protected:
  // Starts the game and its server in `folder`'s session; the server has
  // WINEFSYNC and WINENTSYNC but not WINEESYNC.
  void startFakeSession(const fs::path& folder, const Args& gameEnvironment = {}) {
    prefix = (folder / "prefix").string();
    const fs::path server = folder / "bin" / "wineserver";
    const fs::path game = folder / "game" / "JustCause2.exe";
    for (const fs::path& copy : {server, game}) {
      fs::create_directories(copy.parent_path());
      fs::copy_file("/bin/sleep", copy, fs::copy_options::overwrite_existing);
    }
    others.push_back(std::make_unique<Child>(
        Args{"env", "-i", "WINEPREFIX=" + prefix, "WINEFSYNC=1", "WINENTSYNC=1", server.string(), "600"}, folder,
        fs::path{}));
    Args gameArgs{"env", "-i", "WINEPREFIX=" + prefix};
    gameArgs.insert(gameArgs.end(), gameEnvironment.begin(), gameEnvironment.end());
    gameArgs.insert(gameArgs.end(), {game.string(), "600"});
    others.push_back(std::make_unique<Child>(gameArgs, folder, fs::path{}));
  }

  // A loader that records its start in `record` and ends with `code`.
  static void writeLoader(const fs::path& path, const fs::path& record, int code, const std::string& printed) {
    writeFile(path,
              "#!/bin/sh\n"
              "{ echo \"${0##*/} $*\"; pwd\n"
              "  for v in WINEPREFIX WINEFSYNC WINEESYNC WINENTSYNC; do eval \"echo $v=\\${$v-unset}\"; done\n"
              "} >'" + record.string() + "'\n"
              "printf '%s\\n' '" + printed + "' >&2\n"
              "exit " + std::to_string(code) + "\n",
              true);
  }

  std::string prefix;
};

TEST_F(FakeSession, StartsTheLoaderBesideTheGamesServerWithItsVariablesAndEndsWithTheTrainersCode) {
  // Older Wine builds have a 32-bit wine beside wine64; each build's trainer
  // takes its own kind first, the other where its own is missing.
  const bool i686 = WineWorld::get().architecture() == Architecture::i686;
  const std::string own = i686 ? "wine" : "wine64";
  const std::string other = i686 ? "wine64" : "wine";
  const std::string proton = "Proton's Wine started from outside Steam's container";
  const std::string refused = "Wine would not join the game's session";
  const struct {
    int line;
    const char* folder;  // of the session's server and its loaders
    std::vector<std::string> loaders;
    std::string started;
    int code;             // the loader's, and so the script's
    const char* printed;  // by the loader on stderr
    std::vector<std::string> said, unsaid;
  } cases[] = {
      {__LINE__, "wine", {"wine", "wine64"}, own, 0, "", {}, {proton, refused}},
      {__LINE__, "wine", {other}, other, 0, "", {}, {proton, refused}},
      {__LINE__, "Proton 9.0/files", {"wine", "wine64"}, own, 0, "", {proton, scriptOption()}, {refused}},
      {__LINE__, "wine", {"wine", "wine64"}, own, 4, "", {}, {refused}},
      {__LINE__, "wine", {"wine", "wine64"}, own, 6, "", {}, {refused}},
      {__LINE__, "wine", {"wine", "wine64"}, own, 25, "", {}, {refused}},
      {__LINE__, "wine", {"wine", "wine64"}, own, 1, syncMessage.c_str(),
       {refused, "WINEFSYNC=1", "WINEESYNC unset", "WINENTSYNC=1"}, {}},
      {__LINE__, "wine", {"wine", "wine64"}, own, 1, "wine client error:0: version mismatch 761/762.", {refused}, {}},
      {__LINE__, "wine", {"wine", "wine64"}, own, 1, "a failure of its own", {}, {refused}},
  };
  int row = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "row at line " << c.line << ": " << c.folder << ", exit " << c.code);
    const fs::path folder = workDir / ("row" + std::to_string(++row)) / c.folder;
    startFakeSession(folder);
    if (std::string(c.folder).starts_with("Proton")) writeFile(folder.parent_path() / "proton", "# Proton's script\n");
    const fs::path record = workDir / ("started" + std::to_string(row));
    for (const std::string& loader : c.loaders) writeLoader(folder / "bin" / loader, record, c.code, c.printed);

    // WINEESYNC set where the script runs, unset in the session: not kept.
    const RunResult result = runLauncher({"WINEESYNC=1"});
    EXPECT_EQ(result.exitCode, c.code) << result.out;
    EXPECT_EQ(contentOf(record), c.started + " " + release.string() + "/marrowkit.exe\n" + release.string() +
                                     "\nWINEPREFIX=" + prefix + "\nWINEFSYNC=1\nWINEESYNC=unset\nWINENTSYNC=1\n")
        << result.out;
    for (const std::string& text : c.said) EXPECT_NE(result.out.find(text), std::string::npos) << text;
    for (const std::string& text : c.unsaid) EXPECT_EQ(result.out.find(text), std::string::npos) << text << " in:\n" << result.out;
    EXPECT_NE(result.out.find(c.printed), std::string::npos) << "Wine's own words are shown";
    EXPECT_FALSE(fs::exists(pathWineMark()));
    stopProcesses();
  }
}

TEST_F(FakeSession, PassesOnTheTrainersStatusFromTheServiceAndTakesTheSecondWayWhereItCouldNotStart) {
  const std::string stopped = "the trainer was stopped";
  const struct {
    int line;
    int client;           // the client's exit status
    const char* printed;  // by the client on stderr
    bool gameEnds;        // the client ends first the game, as the service's stop follows it
    int code;             // the script's
    bool loader;          // the loader beside the game's server was started
    std::vector<std::string> said, unsaid;
  } cases[] = {
      {__LINE__, 0, "", false, 0, false, {}, {serviceFailed, gameEnded, stopped}},
      {__LINE__, 4, "", false, 4, false, {}, {serviceFailed}},
      {__LINE__, 5, "", false, 5, false, {}, {serviceFailed}},
      {__LINE__, 6, "", false, 6, false, {}, {serviceFailed}},
      {__LINE__, 25, "", true, 25, false, {}, {serviceFailed, gameEnded, stopped}},
      // Wine's own failure inside the container: shown and passed on.
      {__LINE__, 1, "wine: could not load kernel32.dll, status c0000135", false, 1, false,
       {"could not load kernel32.dll"}, {serviceFailed}},
      // Stopped while the game still runs: not the game's end.
      {__LINE__, 143, "", false, 143, false, {stopped}, {gameEnded, serviceFailed}},
      {__LINE__, 143, "", true, 25, false, {gameEnded}, {stopped, serviceFailed}},
      {__LINE__, 137, "", true, 25, false, {gameEnded}, {stopped}},
      // A bare 128 is the trainer's own status, the game's end or not.
      {__LINE__, 128, "", true, 128, false, {}, {gameEnded, stopped, lostContact}},
      // 255: the client lost the service before it learnt the status.
      {__LINE__, 255, "", false, 255, false, {lostContact}, {gameEnded, serviceFailed}},
      {__LINE__, 255, "", true, 25, false, {gameEnded, lostContact}, {serviceFailed}},
      {__LINE__, 125, clientRefusal.c_str(), false, 0, true, {serviceFailed, clientRefusal, sharedFolders}, {}},
      {__LINE__, 126, "steam-runtime-launch-client[77]: E: Permission denied", false, 0, true,
       {serviceFailed, "Permission denied", sharedFolders}, {}},
      {__LINE__, 127, "steam-runtime-launch-client[77]: E: wine: not found", false, 0, true,
       {serviceFailed, "wine: not found", sharedFolders}, {}},
  };
  int row = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "row at line " << c.line << ": the client ends with " << c.client
                                    << (c.gameEnds ? " after the game" : ""));
    const fs::path folder = workDir / ("row" + std::to_string(++row));
    startFakeSession(folder);
    const std::string gamePid = std::to_string(others.back()->pid());
    const fs::path record = workDir / ("started" + std::to_string(row));
    for (const char* loader : {"wine", "wine64"}) writeLoader(folder / "bin" / loader, record, 0, "");
    home = workDir / ("home" + std::to_string(row));
    // An ended game is gone from /proc, or left with no command line.
    const std::string endGame = c.gameEnds ? "kill -KILL " + gamePid +
                                                 "\nwhile [ -n \"$(tr -d '\\0' </proc/" + gamePid +
                                                 "/cmdline 2>/dev/null)\" ]; do sleep 0.05; done\n"
                                           : "";
    writeClient(clientIn(home / ".local/share/Steam/steamapps", "sniper"), "--bus-name=com.steampowered.App8190\n",
                workDir / ("calls" + std::to_string(row)),
                endGame + "printf '%s\\n' '" + c.printed + "' >&2\nexit " + std::to_string(c.client) + "\n");

    const RunResult result = runLauncher();
    EXPECT_EQ(result.exitCode, c.code) << result.out;
    EXPECT_NE(result.out.find(c.printed), std::string::npos) << "the client's own words are shown:\n" << result.out;
    EXPECT_EQ(fs::exists(record), c.loader) << result.out;
    if (c.loader)
      EXPECT_NE(contentOf(record).find("\nWINEPREFIX=" + prefix + "\nWINEFSYNC=1\n"), std::string::npos)
          << contentOf(record);
    for (const std::string& text : c.said) EXPECT_NE(result.out.find(text), std::string::npos) << text << " in:\n" << result.out;
    for (const std::string& text : c.unsaid) EXPECT_EQ(result.out.find(text), std::string::npos) << text << " in:\n" << result.out;
    EXPECT_FALSE(fs::exists(pathWineMark()));
    stopProcesses();
  }
}

TEST_F(FakeSession, DoesNotStartAWineOutsideAFlatpakSandboxOrASnap) {
  const std::string flatpakSees = "a folder the Flatpak sees";
  const std::string steamFlatpak =
      "[Application]\nname=com.valvesoftware.Steam\nruntime=runtime/org.freedesktop.Platform/x86_64/23.08\n";
  const std::string bottles =
      "[Instance]\ninstance-id=123\n[Application]\nname=com.usebottles.bottles\nruntime=runtime/x/y\n";
  const struct {
    int line;
    std::string flatpakInfo;  // at the game's root: Flatpak's mark; empty: none
    Args gameEnvironment;     // Snap's variables
    std::string label;        // the game's AppArmor label; empty: none
    bool service;             // its service is listed, but its client cannot start the trainer
    int code;
    std::vector<std::string> said, unsaid;
  } cases[] = {
      {__LINE__, steamFlatpak, {}, "", false, 1,
       {flatpakSandbox + "com.valvesoftware.Steam", scriptOption(), flatpakSees}, {snapConfinement}},
      {__LINE__, steamFlatpak, {}, "", true, 1, {serviceFailed, flatpakSandbox + "com.valvesoftware.Steam", flatpakSees},
       {}},
      // Bottles and Lutris come as Flatpaks too: the app is named, and its own way.
      {__LINE__, bottles, {}, "", false, 1, {flatpakSandbox + "com.usebottles.bottles", "Run Executable"},
       {"com.valvesoftware.Steam", flatpakSees}},
      // Snap: by either variable, or by the AppArmor label alone.
      {__LINE__, "", {"SNAP=/snap/steam/189", "SNAP_NAME=steam"}, "", false, 1, {snapConfinement + "steam", scriptOption()},
       {flatpakSandbox}},
      {__LINE__, "", {"SNAP=/snap/steam/189"}, "", false, 1, {snapConfinement, scriptOption()}, {flatpakSandbox}},
      {__LINE__, "", {"SNAP_NAME=steam"}, "", false, 1, {snapConfinement + "steam", scriptOption()}, {}},
      {__LINE__, "", {}, "snap.steam.steam (enforce)\n", false, 1, {snapConfinement + "steam", scriptOption()}, {}},
      {__LINE__, "", {}, "snap.steam.steam (enforce)\n", true, 1, {serviceFailed, snapConfinement + "steam"}, {}},
      // Confined by something else, or not at all: the second way.
      {__LINE__, "", {"SNAPSHOT=1"}, "unconfined\n", false, 0, {}, {flatpakSandbox, snapConfinement}},
  };
  int row = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "row at line " << c.line << (c.service ? ", with the service" : ""));
    const fs::path folder = workDir / ("row" + std::to_string(++row));
    startFakeSession(folder, c.gameEnvironment);
    const fs::path roots = workDir / ("proc" + std::to_string(row));
    const fs::path gameRoot = roots / std::to_string(others.back()->pid());
    fs::create_directories(gameRoot);
    if (!c.flatpakInfo.empty()) writeFile(gameRoot / "root/.flatpak-info", c.flatpakInfo);
    if (!c.label.empty()) writeFile(gameRoot / "attr/current", c.label);
    const fs::path record = workDir / ("started" + std::to_string(row));
    for (const char* loader : {"wine", "wine64"}) writeLoader(folder / "bin" / loader, record, 0, "");
    home = workDir / ("home" + std::to_string(row));
    fs::create_directories(home / ".var/app/com.valvesoftware.Steam/.local/share/Steam/steamapps");
    if (c.service)
      writeClient(clientIn(home / ".var/app/com.valvesoftware.Steam/.local/share/Steam/steamapps", "sniper"),
                  "--bus-name=com.steampowered.App8190\n", workDir / ("calls" + std::to_string(row)),
                  "printf '%s\\n' '" + clientRefusal + "' >&2\nexit 125\n");

    const RunResult result = runLauncher({"MARROWKIT_TEST_PROC_ROOTS=" + roots.string()});
    EXPECT_EQ(result.exitCode, c.code) << result.out;
    EXPECT_EQ(fs::exists(record), c.code == 0) << "a Wine was started outside the confinement:\n" << result.out;
    for (const std::string& text : c.said) EXPECT_NE(result.out.find(text), std::string::npos) << text << " in:\n" << result.out;
    for (const std::string& text : c.unsaid) EXPECT_EQ(result.out.find(text), std::string::npos) << text << " in:\n" << result.out;
    EXPECT_FALSE(fs::exists(pathWineMark()));
    stopProcesses();
  }
}

TEST_F(FakeSession, PassesOverProcessesThatEndWhileItLooks) {
  startFakeSession(workDir / "session");
  const fs::path record = workDir / "started";
  for (const char* loader : {"wine", "wine64"}) writeLoader(workDir / "session" / "bin" / loader, record, 0, "");
  // Meanwhile other copies of the game close in the same prefix, and a
  // previous session's wineserver lingers out its last moments in another.
  const fs::path churn = workDir / "churn";
  for (const fs::path& copy : {churn / "bin" / "wineserver", churn / "game" / "JustCause2.exe"}) {
    fs::create_directories(copy.parent_path());
    fs::copy_file("/bin/sleep", copy, fs::copy_options::overwrite_existing);
  }
  // Lives of about the script's look at all processes, so that some end
  // between the look and the reading of their environment; each loop's game
  // then waits, ended, for its parent until the server's end.
  for (const char* life : {"0.05", "0.1", "0.2", "0.3"})
    others.push_back(std::make_unique<Child>(
        Args{"sh", "-c",
             "while :; do env -i WINEPREFIX='" + prefix + "' '" + (churn / "game" / "JustCause2.exe").string() + "' " +
                 life + " & env -i WINEPREFIX='" + (churn / "prefix").string() + "' '" +
                 (churn / "bin" / "wineserver").string() + "' 0.4 & wait; done"},
        workDir, fs::path{}));
  for (int run = 1; run <= 20; ++run) {
    SCOPED_TRACE(testing::Message() << "run " << run);
    const RunResult result = runLauncher();
    EXPECT_EQ(result.exitCode, 0) << result.out;
    EXPECT_EQ(result.out.find("another user"), std::string::npos) << result.out;
    EXPECT_NE(contentOf(record).find("\nWINEPREFIX=" + prefix + "\nWINEFSYNC=1\n"), std::string::npos) << result.out;
    fs::remove(record);
  }
}

TEST_F(FakeSession, AsAnotherUserSaysToRunAsTheGamesUser) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can run the script as another user here";
  startFakeSession(workDir / "session");
  writeLoader(workDir / "session" / "bin" / "wine64", workDir / "started", 0, "");
  writeLoader(workDir / "session" / "bin" / "wine", workDir / "started", 0, "");
  // A folder that the other user can reach, for the script.
  char shared[] = "/tmp/marrowkit-launcher.XXXXXX";
  ASSERT_TRUE(mkdtemp(shared));
  fs::permissions(shared, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
  release = unpackRelease(fs::path(shared) / "release");
  const RunResult result = run({"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "env", "-i",
                                "HOME=" + std::string(shared), "PATH=/usr/bin:/bin",
                                (release / "marrowkit.sh").string()},
                               60s);
  fs::remove_all(shared);
  EXPECT_EQ(result.exitCode, 1) << result.out;
  EXPECT_NE(result.out.find("Run this script as the game's user."), std::string::npos) << result.out;
  EXPECT_FALSE(fs::exists(workDir / "started")) << "no loader was started";
}

TEST_F(FakeSession, TakesTheGamesDisplayWhenItsShellHasNone) {
  // Over SSH into a Deck the shell has no display; the game has the Deck's.
  const Args gameDisplay{"DISPLAY=:7", "WAYLAND_DISPLAY=wayland-3", "XAUTHORITY=/run/user/1000/xauth_game"};
  const struct {
    int line;
    Args shell;  // the display variables of the script's shell
    std::string recorded;
  } cases[] = {
      {__LINE__, {}, "DISPLAY=:7\nWAYLAND_DISPLAY=wayland-3\nXAUTHORITY=/run/user/1000/xauth_game\n"},
      {__LINE__, {"DISPLAY=:0"}, "DISPLAY=:0\nWAYLAND_DISPLAY=unset\nXAUTHORITY=unset\n"},
      {__LINE__, {"WAYLAND_DISPLAY=wayland-0"}, "DISPLAY=unset\nWAYLAND_DISPLAY=wayland-0\nXAUTHORITY=unset\n"},
      {__LINE__, {"DISPLAY=:1", "XAUTHORITY=/home/me/.Xauthority"},
       "DISPLAY=:1\nWAYLAND_DISPLAY=unset\nXAUTHORITY=/home/me/.Xauthority\n"},
  };
  withDisplay = false;
  int row = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "row at line " << c.line);
    const fs::path folder = workDir / ("row" + std::to_string(++row));
    startFakeSession(folder, gameDisplay);
    const fs::path record = workDir / ("display" + std::to_string(row));
    for (const char* loader : {"wine", "wine64"})
      writeFile(folder / "bin" / loader,
                "#!/bin/sh\nfor v in DISPLAY WAYLAND_DISPLAY XAUTHORITY; do eval \"echo $v=\\${$v-unset}\"; done >'" +
                    record.string() + "'\n",
                true);
    const RunResult result = runLauncher(c.shell);
    EXPECT_EQ(result.exitCode, 0) << result.out;
    EXPECT_EQ(contentOf(record), c.recorded) << result.out;
    stopProcesses();
  }
}

TEST_F(FakeSession, ShowsWhatTheClientsListSaidWhenNoneListsTheGame) {
  const struct {
    int line;
    std::string out, err;  // of the client's --list
    int code;
  } cases[] = {
      // Under sudo, or over SSH without XDG_RUNTIME_DIR.
      {__LINE__, "", "steam-runtime-launch-client[321]: E: Can't find session bus: DBUS_SESSION_BUS_ADDRESS unset", 125},
      // Another game's service only.
      {__LINE__, "--bus-name=com.steampowered.App1091500\n", "", 0},
  };
  int row = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "row at line " << c.line);
    const fs::path folder = workDir / ("row" + std::to_string(++row));
    startFakeSession(folder);
    const fs::path record = workDir / ("started" + std::to_string(row));
    for (const char* loader : {"wine", "wine64"}) writeLoader(folder / "bin" / loader, record, 0, "");
    home = workDir / ("home" + std::to_string(row));
    const fs::path calls = workDir / ("calls" + std::to_string(row));
    const fs::path out = workDir / ("out" + std::to_string(row)), err = workDir / ("err" + std::to_string(row));
    writeFile(out, c.out);
    writeFile(err, c.err + "\n");
    writeFile(clientIn(home / ".local/share/Steam/steamapps", "sniper"),
              "#!/bin/sh\necho \"$*\" >>'" + calls.string() + "'\n[ \"$1\" = --list ] || exit 99\ncat '" +
                  out.string() + "'\ncat '" + err.string() + "' >&2\nexit " + std::to_string(c.code) + "\n",
              true);
    const RunResult result = runLauncher();
    EXPECT_EQ(result.exitCode, 0) << result.out;
    EXPECT_NE(result.out.find("no launcher service lists the game"), std::string::npos) << result.out;
    const std::string said = c.out.empty() ? c.err : c.out.substr(0, c.out.size() - 1);
    EXPECT_NE(result.out.find(said), std::string::npos) << said << " in:\n" << result.out;
    EXPECT_EQ(contentOf(calls), "--list\n") << "only listed";
    EXPECT_TRUE(fs::exists(record)) << "the second way was taken:\n" << result.out;
    stopProcesses();
  }
}

TEST_F(Launcher, HelpDescribesBothModesAndRunsNoCommand) {
  for (const char* option : {"--help", "-h"}) {
    SCOPED_TRACE(option);
    const RunResult result = runLauncher({}, {option});
    EXPECT_EQ(result.exitCode, 0) << result.out;
    for (const std::string& text : {scriptOption(), std::string("./marrowkit.sh"), serviceOption,
                                    std::string("marrowkit-launch.log"), std::string("--wait"),
                                    std::string("STEAM_COMPAT_MOUNTS"), std::string("SteamLinuxRuntime_4"),
                                    std::string("255"), std::string("128+n")})
      EXPECT_NE(result.out.find(text), std::string::npos) << text << " in:\n" << result.out;
    EXPECT_FALSE(fs::exists(release / "marrowkit-launch.log")) << "run as a launch";
  }
}

// Steam's side of a launch option: Steam replaces %command% with the game's
// command (the runtime's entry point, Proton, the game), each word quoted,
// and runs the line with a shell and Steam's environment. The script is then
// in launch mode.
class FromSteam : public FakeSession {
 protected:
  fs::path steamRoot() const { return home / ".local/share/Steam"; }
  fs::path runtime() const { return steamRoot() / "steamapps/common/SteamLinuxRuntime_sniper"; }
  fs::path entryPoint() const { return runtime() / "_v2-entry-point"; }
  fs::path clientBeside() const { return runtime() / "pressure-vessel/bin/steam-runtime-launch-client"; }
  fs::path launchLog() const { return release / "marrowkit-launch.log"; }
  fs::path compatData() const { return steamRoot() / "steamapps/compatdata/8190"; }
  fs::path proton() const { return steamRoot() / "steamapps/common/Proton 9.0/proton"; }

  static std::string quoted(const std::string& word) {
    std::string out = "'";
    for (const char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
  }

  // The game's command as Steam has it for a Proton game.
  Args protonCommand(const std::string& game = "/games/Just Cause 2/JustCause2.exe") const {
    return {entryPoint().string(), "--verb=waitforexitandrun", "--", proton().string(), "waitforexitandrun", game};
  }

  // `signals`: how Steam leaves Ctrl+C and SIGQUIT for the game (env's option).
  // `shell`: the shell that reads the script where /bin/sh is another (SteamOS's is bash).
  std::unique_ptr<Child> startFromSteam(const Args& command, const Args& environment = {},
                                        const std::string& signals = "--default-signal=INT,QUIT",
                                        const std::string& shell = "") {
    std::string words;
    for (const std::string& word : command) words += (words.empty() ? "" : " ") + quoted(word);
    std::string line = (shell.empty() ? "" : shell + " ") + scriptOption();
    line.replace(line.find("%command%"), 9, words);
    writeFile(workDir / "stdin", "what Steam gives the game on stdin\n");
    Args argv{"env", signals, "-i", "HOME=" + home.string(),
              "PATH=" + (workDir / "path").string() + ":/usr/bin:/bin", "DISPLAY=" + WineWorld::get().display(),
              "SteamAppId=8190", "SteamGameId=8190", "STEAM_COMPAT_DATA_PATH=" + compatData().string(),
              "STEAM_COMPAT_CLIENT_INSTALL_PATH=" + steamRoot().string()};
    argv.insert(argv.end(), environment.begin(), environment.end());
    argv.insert(argv.end(), {"sh", "-c", "exec <" + quoted((workDir / "stdin").string()) + "; exec " + line});
    fs::remove(launchLog());
    return std::make_unique<Child>(argv, workDir, workDir / "steam.log");
  }

  // Whether process `pid` still runs (an ended one left unreaped has no command line).
  static bool runs(pid_t pid) { return !procStrings("/proc/" + std::to_string(pid) + "/cmdline").empty(); }

  static std::optional<pid_t> pidIn(const fs::path& file) {
    const std::string text = contentOf(file);
    if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0]))) return std::nullopt;
    return std::stoi(text);
  }

  std::string launchLogText() const { return contentOf(launchLog()); }
};

TEST_F(FromSteam, RunsTheGamesCommandAtOnceAsItIsAndEndsWithItsStatus) {
  const struct {
    int line;
    int status;                      // the game's command's
    std::optional<std::string> own;  // the player's STEAM_COMPAT_LAUNCHER_SERVICE
    std::string service;             // what the command gets
    std::string signals;             // as Steam leaves them
    bool interruptible;              // Ctrl+C and SIGQUIT reach the game
    std::string shell;               // reads the script; empty: /bin/sh
  } cases[] = {
      {__LINE__, 0, std::nullopt, "proton", "--default-signal=INT,QUIT", true, ""},
      {__LINE__, 3, "container-runtime", "container-runtime", "--default-signal=INT,QUIT", true, ""},
      {__LINE__, 128, "", "", "--default-signal=INT,QUIT", true, ""},
      {__LINE__, 255, std::nullopt, "proton", "--default-signal=INT,QUIT", true, ""},
      // Started with them ignored, the game keeps them ignored.
      {__LINE__, 42, std::nullopt, "proton", "--ignore-signal=INT,QUIT", false, ""},
      // Where sh is bash, which ignores SIGQUIT for itself only.
      {__LINE__, 5, std::nullopt, "proton", "--default-signal=INT,QUIT", true, "bash"},
      {__LINE__, 6, std::nullopt, "proton", "--ignore-signal=INT,QUIT", false, "bash"},
  };
  // The command starts at once: here it waits until the service's client
  // is asked for its list, which never answers, and says what it was given.
  const Args command{entryPoint().string(), "--verb=waitforexitandrun", "--", proton().string(),
                     "waitforexitandrun", "/games/Just Cause 2/JustCause2.exe", "", "*", "$HOME", "it's"};
  const std::string given =
      "[--verb=waitforexitandrun][--][" + proton().string() +
      "][waitforexitandrun][/games/Just Cause 2/JustCause2.exe][][*][$HOME][it's]\n";
  int row = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "row at line " << c.line << ": status " << c.status << " " << c.shell);
    const fs::path record = workDir / ("command" + std::to_string(++row));
    const fs::path asked = workDir / ("asked" + std::to_string(row));
    writeFile(clientBeside(),
              "#!/bin/sh\n[ \"$1\" = --list ] || exit 99\necho asked >>'" + asked.string() +
                  "'\nsleep 20\necho answered >>'" + asked.string() + "'\n",
              true);
    writeFile(entryPoint(),
              "#!/bin/sh\ni=0\nwhile [ ! -s '" + asked.string() + "' ] && [ \"$i\" -lt 200 ]; do sleep 0.1; i=$((i + 1)); done\n"
              "{ cat '" + asked.string() + "'\n"
              "  for arg in \"$@\"; do printf '[%s]' \"$arg\"; done; echo\n"
              "  for v in STEAM_COMPAT_LAUNCHER_SERVICE SteamAppId STEAM_COMPAT_DATA_PATH STEAM_COMPAT_CLIENT_INSTALL_PATH; do\n"
              "    eval \"echo $v=\\${$v-unset}\"; done\n"
              "  grep '^SigIgn:' /proc/$$/status | tr -d ' \\t'\n"
              "  read -r line; echo \"$line\"\n"
              "} >'" + record.string() + "'\nexit " + std::to_string(c.status) + "\n",
              true);
    Args environment;
    if (c.own) environment.push_back("STEAM_COMPAT_LAUNCHER_SERVICE=" + *c.own);
    std::unique_ptr<Child> steam = startFromSteam(command, environment, c.signals, c.shell);
    const std::optional<int> code = steam->waitForExit(60s);
    ASSERT_TRUE(code) << launchLogText();
    EXPECT_EQ(*code, c.status) << launchLogText();
    const std::vector<std::string> got = lines(contentOf(record));
    ASSERT_EQ(got.size(), 8u) << contentOf(record) << launchLogText();
    EXPECT_EQ(got[0], "asked") << "the command waited for the service's client";
    EXPECT_EQ(got[1] + "\n", given);
    EXPECT_EQ(got[2], "STEAM_COMPAT_LAUNCHER_SERVICE=" + c.service);
    EXPECT_EQ(got[3], "SteamAppId=8190");
    EXPECT_EQ(got[4], "STEAM_COMPAT_DATA_PATH=" + compatData().string());
    EXPECT_EQ(got[5], "STEAM_COMPAT_CLIENT_INSTALL_PATH=" + steamRoot().string());
    // Ctrl+C is bit 2 of SigIgn, SIGQUIT bit 3.
    ASSERT_TRUE(got[6].starts_with("SigIgn:")) << got[6];
    EXPECT_EQ(std::stoull(got[6].substr(7), nullptr, 16) & 6u, c.interruptible ? 0u : 6u) << got[6];
    EXPECT_EQ(got[7], "what Steam gives the game on stdin");
    EXPECT_NE(launchLogText().find("the game's command ended with status " + std::to_string(c.status)),
              std::string::npos)
        << launchLogText();
    EXPECT_EQ(contentOf(workDir / "steam.log"), "") << "nothing on Steam's output while the log can be written";
  }
}

TEST_F(FromSteam, PassesOnTheSignalsThatSteamSendsToTheGamesCommand) {
  for (const std::string shell : {"", "bash"})
  for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(testing::Message() << "signal " << sig << " " << shell);
    const fs::path pidFile = workDir / ("command" + std::to_string(sig) + shell);
    writeFile(entryPoint(), "#!/bin/sh\necho $$ >'" + pidFile.string() + "'\nexec sleep 600\n", true);
    std::unique_ptr<Child> steam = startFromSteam(protonCommand(), {}, "--default-signal=INT,QUIT", shell);
    ASSERT_TRUE(eventually([&] { return pidIn(pidFile).has_value(); }, 30s)) << launchLogText();
    const pid_t command = *pidIn(pidFile);
    ASSERT_EQ(kill(steam->pid(), sig), 0);
    const std::optional<int> code = steam->waitForExit(60s);
    ASSERT_TRUE(code) << launchLogText();
    EXPECT_EQ(*code, 128 + sig) << launchLogText();
    EXPECT_TRUE(eventually([&] { return !runs(command); }, 10s)) << "the game's command still runs:\n" << launchLogText();
  }
}

TEST_F(FromSteam, StartsTheTrainerWithWaitBesideTheGameAndStopsItWhenTheGameEnds) {
  const struct {
    int line;
    bool client;    // the runtime's client is beside its entry point
    bool service;   // it lists the game's service
    bool outlives;  // the command runs on after the game, until the trainer is gone
    bool refuses;   // the client lists the game but cannot start the trainer (125)
  } cases[] = {{__LINE__, true, true, false, false},
               {__LINE__, true, false, false, false},
               {__LINE__, false, false, false, false},
               {__LINE__, false, false, true, false},
               {__LINE__, true, true, false, true}};
  int row = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "row at line " << c.line << (c.service ? ": the service" : ": no service")
                                    << (c.client ? "" : ", no client")
                                    << (c.outlives ? ", the command outlives the game" : "")
                                    << (c.refuses ? ", the client cannot start it" : ""));
    home = workDir / ("home" + std::to_string(++row));
    const fs::path folder = workDir / ("row" + std::to_string(row));
    startFakeSession(folder);
    const pid_t gamePid = others.back()->pid();
    // A trainer that waits: the loader's, or the container's `wine`.
    const fs::path trainerRecord = workDir / ("trainer" + std::to_string(row));
    const std::string waits = "#!/bin/sh\necho \"$$ ${0##*/} $*\" >'" + trainerRecord.string() + "'\nexec sleep 600\n";
    for (const char* loader : {"wine", "wine64"}) writeFile(folder / "bin" / loader, waits, true);
    const fs::path calls = workDir / ("calls" + std::to_string(row));
    if (c.client) {
      writeClient(clientBeside(), c.service ? "--bus-name=com.steampowered.App8190\n" : "", calls,
                  c.refuses ? "exit 125\n" : "exec \"$@\"\n");
      writeFile(workDir / "container" / "wine", waits, true);
    }
    // The command ends with the game, with a status of its own; or, as a
    // launcher that lingers, only once the trainer has gone, so that only the
    // watcher's own look at the game can stop the trainer.
    const std::string lingers = "while [ ! -s '" + trainerRecord.string() + "' ] || kill -0 $(cut -d' ' -f1 '" +
                                trainerRecord.string() + "') 2>/dev/null; do sleep 0.1; done\n";
    writeFile(entryPoint(),
              "#!/bin/sh\nwhile kill -0 " + std::to_string(gamePid) + " 2>/dev/null; do sleep 0.1; done\n" +
                  (c.outlives ? lingers : "") + "exit 9\n",
              true);
    std::unique_ptr<Child> steam = startFromSteam(protonCommand());
    ASSERT_TRUE(eventually([&] { return pidIn(trainerRecord).has_value(); }, 40s)) << launchLogText();
    const pid_t trainerPid = *pidIn(trainerRecord);
    const std::string started = contentOf(trainerRecord);
    EXPECT_TRUE(started.ends_with(" " + release.string() + "/marrowkit.exe --wait\n")) << started;
    if (c.refuses) {
      // Told why, then the game's own server.
      EXPECT_NE(launchLogText().find(serviceFailed + " (status 125)."), std::string::npos) << launchLogText();
      EXPECT_NE(launchLogText().find(sharedFolders), std::string::npos) << launchLogText();
      EXPECT_NE(launchLogText().find("Trying the game's wineserver instead."), std::string::npos) << launchLogText();
      EXPECT_NE(launchLogText().find("the session of wineserver"), std::string::npos) << launchLogText();
    } else if (c.service) {
      const std::vector<std::string> made = lines(contentOf(calls));
      ASSERT_FALSE(made.empty());
      expectServiceCall(made.back().substr(0, made.back().size() - std::string("[--wait]").size()), "err+all");
      EXPECT_TRUE(made.back().ends_with("[--wait]")) << made.back();
      EXPECT_NE(launchLogText().find("through Steam's launcher service"), std::string::npos) << launchLogText();
    } else {
      EXPECT_NE(launchLogText().find("the session of wineserver"), std::string::npos) << launchLogText();
    }
    EXPECT_FALSE(steam->exitCode()) << launchLogText();
    others.back()->kill();  // the game ends
    const std::optional<int> code = steam->waitForExit(60s);
    ASSERT_TRUE(code) << launchLogText();
    EXPECT_EQ(*code, 9) << launchLogText();
    EXPECT_FALSE(runs(trainerPid)) << "the trainer outlived the game:\n" << launchLogText();
    EXPECT_FALSE(fs::exists(pathWineMark())) << launchLogText();
    stopProcesses();
  }
}

TEST_F(FromSteam, ATrainerThatCannotStartLeavesTheGameRunningAndItsStatusAlone) {
  const struct {
    int line;
    const char* loader;  // beside the game's wineserver; nullptr: none
    int loaderCode;
    const char* printed;
    bool exe;  // marrowkit.exe is in the trainer's folder
    std::string why;
  } cases[] = {
      {__LINE__, "wine64", 1, "wine client error:0: version mismatch 761/762.", true, "Wine would not join the game's session"},
      {__LINE__, "wine", 1, syncMessage.c_str(), true, "Wine would not join the game's session"},
      {__LINE__, nullptr, 0, "", true, "no Wine loader (wine or wine64) beside the game's wineserver"},
      {__LINE__, "wine", 0, "", false, "there is no " },
  };
  int row = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "row at line " << c.line);
    home = workDir / ("home" + std::to_string(++row));
    const fs::path folder = workDir / ("row" + std::to_string(row));
    startFakeSession(folder);
    const pid_t gamePid = others.back()->pid();
    const fs::path record = workDir / ("started" + std::to_string(row));
    if (c.loader) writeLoader(folder / "bin" / c.loader, record, c.loaderCode, c.printed);
    if (!c.exe) fs::rename(release / "marrowkit.exe", workDir / "marrowkit.exe");
    const fs::path commandRecord = workDir / ("command" + std::to_string(row));
    writeFile(entryPoint(),
              "#!/bin/sh\necho started >'" + commandRecord.string() + "'\nwhile kill -0 " + std::to_string(gamePid) +
                  " 2>/dev/null; do sleep 0.1; done\necho ended >>'" + commandRecord.string() + "'\nexit 17\n",
              true);
    std::unique_ptr<Child> steam = startFromSteam(protonCommand());
    const std::string why = c.exe ? c.why : c.why + (release / "marrowkit.exe").string();
    ASSERT_TRUE(eventually([&] { return launchLogText().find(why) != std::string::npos; }, 40s)) << launchLogText();
    if (*c.printed) EXPECT_NE(launchLogText().find(c.printed), std::string::npos) << "Wine's words:\n" << launchLogText();
    EXPECT_FALSE(steam->exitCode()) << launchLogText();
    EXPECT_TRUE(runs(gamePid));
    EXPECT_EQ(contentOf(commandRecord), "started\n");
    others.back()->kill();
    const std::optional<int> code = steam->waitForExit(60s);
    ASSERT_TRUE(code) << launchLogText();
    EXPECT_EQ(*code, 17) << launchLogText();
    EXPECT_EQ(contentOf(commandRecord), "started\nended\n");
    if (!c.exe) fs::rename(workDir / "marrowkit.exe", release / "marrowkit.exe");
    stopProcesses();
  }
}

TEST_F(FromSteam, TheTrainerWaitsForTheMapAndEndsWithTheGame) {
  // The game as Proton runs it: in its own prefix with Proton's sync
  // variables, its map loaded late, under the launcher service when asked
  // and when this Proton has one; once the game ends, the service stops what
  // it still runs and Proton waits for the prefix's last process, then ends
  // with a status of its own.
  const FsyncSession session;
  const struct {
    int line;
    bool service;  // the Proton has the launcher service (7.0-4 or later)
  } cases[] = {{__LINE__, true}, {__LINE__, false}};
  int row = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "row at line " << c.line << (c.service ? ": the service" : ": no service"));
    home = workDir / ("home" + std::to_string(++row));
    const fs::path services = workDir / ("services" + std::to_string(row));
    const fs::path commands = workDir / ("commands" + std::to_string(row));
    const fs::path gameLog = workDir / ("game" + std::to_string(row) + ".log");
    writeFile(entryPoint(), "#!/bin/sh\nwhile [ \"$1\" != -- ]; do shift; done\nshift\nexec \"$@\"\n", true);
    writeFile(proton(),
              "#!/bin/sh\n" +
                  std::string(c.service ? "if [ \"${STEAM_COMPAT_LAUNCHER_SERVICE-}\" = proton ]; then echo "
                                          "\"--bus-name=com.steampowered.App$SteamAppId\" >'" +
                                              services.string() + "'; fi\n"
                                        : "") +
                  "export WINEPREFIX='" + fsyncPrefix + "' WINEFSYNC=1 WINEESYNC=1\n"
                  "'" + loaderPath() + "' \"$2\" --world-after 20000 >'" + gameLog.string() + "' 2>&1 &\n"
                  "game=$!\nwait $game\n"
                  "rm -f '" + services.string() + "'\n"
                  "for pid in $(cat '" + commands.string() + "' 2>/dev/null); do kill -TERM $pid 2>/dev/null; done\n"
                  "'" + WineWorld::get().server() + "' -w\nexit 23\n",
              true);
    writeClient(clientBeside(), "", workDir / ("calls" + std::to_string(row)),
                "\"$@\" &\necho $! >>'" + commands.string() + "'\nwait $!\n", services);
    std::unique_ptr<Child> steam = startFromSteam(protonCommand(WineWorld::get().bin(gameImage).string()));

    // Up before the map, and waiting for it.
    std::vector<pid_t> trainers;
    ASSERT_TRUE(eventually([&] { return !(trainers = processesNamed("marrowkit.exe")).empty() || steam->exitCode(); },
                           60s))
        << launchLogText();
    ASSERT_EQ(trainers.size(), 1u) << launchLogText();
    const std::vector<std::string> words = procStrings("/proc/" + std::to_string(trainers[0]) + "/cmdline");
    std::string shown;
    for (const std::string& word : words) shown += "[" + word + "]";
    EXPECT_NE(shown.find("][--wait]"), std::string::npos) << shown << launchLogText();
    EXPECT_EQ(contentOf(gameLog).find("world "), std::string::npos) << "started only after the map:\n" << launchLogText();
    EXPECT_FALSE(windowTree(trainerTitle).found) << "the trainer's window before the map";
    EXPECT_NE(launchLogText().find(c.service ? "through Steam's launcher service" : "the session of wineserver"),
              std::string::npos)
        << launchLogText();

    // The map: the trainer's start-up, in the folder of the script.
    ASSERT_TRUE(trainerComesUp(*steam));
    EXPECT_EQ(processesNamed("marrowkit.exe"), trainers) << "the trainer that waited is the one that started";
    EXPECT_NE(contentOf(gameLog).find("world "), std::string::npos) << contentOf(gameLog);
    ASSERT_TRUE(statusBecomes(startedStatus));
    EXPECT_TRUE(fs::exists(release / "config.ini"));
    const auto environment = environmentOf(trainers[0]);
    EXPECT_EQ(variableOf(environment, "WINEPREFIX"), fsyncPrefix);
    EXPECT_EQ(variableOf(environment, "WINEDEBUG"), "err+all");

    // The game ends: the trainer with it, then the game's command, with its status.
    const std::vector<pid_t> games = processesNamed(gameImage);
    ASSERT_EQ(games.size(), 1u);
    kill(games[0], SIGKILL);
    const std::optional<int> code = steam->waitForExit(90s);
    ASSERT_TRUE(code) << launchLogText();
    EXPECT_EQ(*code, 23) << launchLogText();
    EXPECT_EQ(processesNamed("marrowkit.exe"), std::vector<pid_t>{}) << launchLogText();
    const std::string log = launchLogText();
    for (const std::string& text : {std::string("started the game's command"), std::string("marrowkit.exe ended with status"),
                                    std::string("the game's command ended with status 23")})
      EXPECT_NE(log.find(text), std::string::npos) << text << " in:\n" << log;
    EXPECT_FALSE(fs::exists(pathWineMark())) << log;
    fs::remove(release / "config.ini");
  }
}

}  // namespace
}  // namespace marrowkit::e2e
