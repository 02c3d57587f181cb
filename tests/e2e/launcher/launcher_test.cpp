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
const std::string launchOption = "STEAM_COMPAT_LAUNCHER_SERVICE=proton %command%";
const std::string gameService = "com.steampowered.App8190";
const std::string syncMessage =
    "Server is running with WINEFSYNC but this process is not, please enable WINEFSYNC or restart wineserver.";
// The status line after a start that attached and placed all three routines.
const std::string startedStatus = "3rd injection complete!!";
// When the service's client ends with 125 to 127, the trainer never ran.
const std::string serviceFailed = "Steam's launcher service could not start the trainer here";
const std::string sharedFolders = "must be in your home folder or another folder that Steam's container shares";
// What the client prints when the service cannot enter the trainer's folder.
const std::string clientRefusal =
    "steam-runtime-launch-client[4242]: E: Unable to change to directory: No such file or directory";
const std::string gameEnded = "the game has ended";
const std::string flatpakSandbox = "inside the sandbox of Steam's Flatpak";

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
  const std::string raw = contentOf(path);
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
  std::unique_ptr<Child> startLauncher(const Args& extra = {}) {
    Args argv{"env", "-i", "HOME=" + home.string(), "PATH=" + (workDir / "path").string() + ":/usr/bin:/bin",
              "DISPLAY=" + WineWorld::get().display()};
    argv.insert(argv.end(), extra.begin(), extra.end());
    argv.push_back((release / "marrowkit.sh").string());
    fs::remove(workDir / "launcher.log");
    return std::make_unique<Child>(argv, workDir, workDir / "launcher.log");
  }

  // Runs the script to its end; its exit code and what it printed.
  RunResult runLauncher(const Args& extra = {}) {
    std::unique_ptr<Child> launcher = startLauncher(extra);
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
  void writeClient(const fs::path& path, const std::string& list, const fs::path& calls,
                   const std::string& launch = "exec \"$@\"\n") {
    const fs::path container = workDir / "container";
    writeFile(container / "wine", "#!/bin/sh\nexec '" + loaderPath() + "' \"$@\"\n", true);
    const char* prefix = std::getenv("WINEPREFIX");
    writeFile(path,
              "#!/bin/sh\n"
              "for arg in \"$@\"; do printf '[%s]' \"$arg\"; done >>'" + calls.string() + "'\n"
              "echo >>'" + calls.string() + "'\n"
              "if [ \"$1\" = --list ]; then printf '%s' '" + list + "'; exit 0; fi\n"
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

  static inline std::string fsyncPrefix;
  fs::path release;
  fs::path home;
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
    EXPECT_EQ(result.out.find(launchOption) != std::string::npos, c.steam) << result.out;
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
  void startFakeSession(const fs::path& folder) {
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
    others.push_back(std::make_unique<Child>(Args{"env", "-i", "WINEPREFIX=" + prefix, game.string(), "600"}, folder,
                                             fs::path{}));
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
      {__LINE__, "Proton 9.0/files", {"wine", "wine64"}, own, 0, "", {proton, launchOption}, {refused}},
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
      {__LINE__, 128, "", true, 25, false, {gameEnded}, {stopped}},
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

TEST_F(FakeSession, DoesNotStartAWineOutsideTheSandboxOfSteamsFlatpak) {
  const std::string instead = "instead of the Flatpak";
  const std::string flatpakSees = "a folder the Flatpak sees";
  const struct {
    int line;
    bool sandboxed;  // the game's process shows Flatpak's mark at its root
    bool service;    // its service is listed, but its client cannot start the trainer
    int code;
    std::vector<std::string> said, unsaid;
  } cases[] = {
      {__LINE__, true, false, 1, {flatpakSandbox, launchOption, instead}, {flatpakSees}},
      {__LINE__, true, true, 1, {serviceFailed, flatpakSandbox, flatpakSees}, {instead}},
      {__LINE__, false, false, 0, {}, {flatpakSandbox}},
  };
  int row = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "row at line " << c.line << (c.sandboxed ? ": sandboxed" : ": not sandboxed")
                                    << (c.service ? ", with the service" : ""));
    const fs::path folder = workDir / ("row" + std::to_string(++row));
    startFakeSession(folder);
    const fs::path roots = workDir / ("proc" + std::to_string(row));
    fs::create_directories(roots);
    if (c.sandboxed)
      writeFile(roots / std::to_string(others.back()->pid()) / "root/.flatpak-info",
                "[Application]\nname=com.valvesoftware.Steam\nruntime=runtime/org.freedesktop.Platform/x86_64/23.08\n");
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
    EXPECT_EQ(fs::exists(record), !c.sandboxed) << "a Wine was started outside the sandbox:\n" << result.out;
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

}  // namespace
}  // namespace marrowkit::e2e
