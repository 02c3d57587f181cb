/*
 * Starts programs as child processes and drives Wine windows and game memory through them. run()
 * forks a program and collects what it prints; WineWorld::wine() puts the Wine loader in front of
 * that, and inspect() runs inspector.exe this way and parses its output into records. The window,
 * memory and focus helpers are built on those records, with xdotool supplying focus changes and
 * key presses. WineWorld::start() has to come first, because it sets DISPLAY and WINEPREFIX in
 * this process's environment, which later children inherit. Steps that cannot be done mostly
 * surface as HarnessError.
 */
#include "harness.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <thread>

namespace marrowkit::e2e {

namespace fs = std::filesystem;

// The condition is tested before the clock, so `done` runs at least once even with a zero
// deadline, and once more after the last sleep. A slow `done` is not interrupted, so the whole
// wait can exceed the deadline.
bool eventually(const std::function<bool()>& done, std::chrono::milliseconds deadline) {
  const auto end = Clock::now() + deadline;
  for (;;) {
    if (done()) return true;
    if (Clock::now() >= end) return false;
    std::this_thread::sleep_for(50ms);
  }
}

namespace {

// Folds a wait status into one number as a shell does: a normal exit keeps its code, and a process
// ended by signal 9 gives 128 + 9 = 137.
int decodeStatus(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

// The pointers lead into the strings of `argv`, so `argv` must outlive the result and stay
// unchanged. execvp needs the closing null pointer to find the end.
std::vector<char*> cArgs(const Args& argv) {
  std::vector<char*> out;
  for (const std::string& arg : argv) out.push_back(const_cast<char*>(arg.c_str()));
  out.push_back(nullptr);
  return out;
}

// In the forked child: working directory, quiet stdin, then the program.
[[noreturn]] void execChild(const Args& argv, const fs::path& cwd, int outFd) {
  // The child leads a process group whose id is its own pid, so a later signal to -pid also
  // reaches the descendants that stay in that group.
  setpgid(0, 0);
  // 126 stands for a directory that cannot be entered and 127 for a program that cannot be
  // executed. _exit is used because the forked copy must not run the parent's exit handlers or
  // flush its stdio buffers a second time.
  if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
  const int nullFd = open("/dev/null", O_RDWR);
  dup2(nullFd, 0);
  // Descriptors made by dup2 do not inherit close-on-exec, so 1 and 2 stay open in the program
  // even when `outFd` itself closes at the exec. Without an output descriptor, both streams are
  // discarded.
  dup2(outFd >= 0 ? outFd : nullFd, 1);
  dup2(outFd >= 0 ? outFd : nullFd, 2);
  std::vector<char*> args = cArgs(argv);
  execvp(args[0], args.data());
  _exit(127);
}

}  // namespace

Child::Child(const Args& argv, const fs::path& cwd, const fs::path& output) {
  // An empty path, or a file that cannot be opened, gives -1, and the child's output is then
  // discarded. O_APPEND keeps earlier text when the same log is used again.
  const int outFd = output.empty() ? -1 : open(output.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  pid_ = fork();
  if (pid_ == 0) execChild(argv, cwd, outFd);
  if (outFd >= 0) close(outFd);
  // Checked only after the log descriptor is closed: the destructor does not run for a constructor
  // that throws, so nothing else would close it.
  if (pid_ < 0) throw HarnessError("fork failed for " + argv.at(0));
}

Child::~Child() { kill(); }

std::optional<int> Child::exitCode() {
  // A process can be reaped only once, and its pid may be reused afterwards. The decoded status is
  // therefore kept, and waitpid is not called again once it is set.
  if (!status_ && pid_ > 0) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) status_ = decodeStatus(status);
  }
  return status_;
}

std::optional<int> Child::waitForExit(std::chrono::milliseconds deadline) {
  // The result of the wait can be dropped because the last exitCode() says the same: it is empty
  // if the process still runs. Passing the deadline does not kill the process.
  eventually([&] { return exitCode().has_value(); }, deadline);
  return exitCode();
}

void Child::kill() {
  // exitCode() also reaps a process that has just ended, so no signal goes to a pid that is no
  // longer ours. Both signals that follow are needed: the group exists only once the child has
  // reached setpgid, and before that only the plain pid finds it.
  if (pid_ <= 0 || exitCode()) return;
  ::kill(-pid_, SIGKILL);
  ::kill(pid_, SIGKILL);
  // SIGKILL cannot be caught or ignored, so a blocking wait is enough here. It also keeps the
  // child from staying behind as a zombie.
  int status = 0;
  if (waitpid(pid_, &status, 0) == pid_) status_ = decodeStatus(status);
}

// Alternates between reading the pipe and asking whether the program has ended. stdout and stderr
// share the pipe, so `out` holds both in the order they were written.
RunResult run(const Args& argv, std::chrono::milliseconds deadline, const fs::path& cwd) {
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) throw HarnessError("pipe failed");
  const pid_t pid = fork();
  if (pid == 0) {
    close(pipeFds[0]);
    execChild(argv, cwd, pipeFds[1]);
  }
  // The parent must give up its own write end, or the read would never report the end of the pipe.
  close(pipeFds[1]);
  if (pid < 0) {
    close(pipeFds[0]);
    throw HarnessError("fork failed for " + argv.at(0));
  }
  RunResult result;
  // A process that the program starts may keep the pipe open after the
  // program has ended, so the end of the program, not of the pipe, ends the read.
  const auto end = Clock::now() + deadline;
  bool exited = false;
  bool pipeOpen = true;
  for (;;) {
    pollfd fd{pipeFds[0], POLLIN, 0};
    // Taken before the read: once the program has been seen to end, what it wrote last may still
    // sit in the pipe. The loop then keeps reading with a zero timeout and leaves at the first
    // round that yields nothing.
    const bool finalDrain = exited;
    if (pipeOpen && poll(&fd, 1, finalDrain ? 0 : 20) > 0) {
      char buffer[4096];
      const ssize_t got = read(pipeFds[0], buffer, sizeof buffer);
      if (got > 0) {
        result.out.append(buffer, static_cast<std::size_t>(got));
        continue;
      }
      // End of file or a read error. A closed pipe does not mean that the program has ended, so
      // the loop goes on until waitpid or the deadline settles it.
      pipeOpen = false;
    }
    if (finalDrain) break;
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      result.exitCode = decodeStatus(status);
      exited = true;
      continue;
    }
    if (Clock::now() >= end) {
      ::kill(-pid, SIGKILL);
      ::kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      // Set to -1 rather than the decoded 137, so that callers can tell a missed deadline from a
      // program killed by a signal. Output read so far is kept.
      result.exitCode = -1;
      break;
    }
  }
  close(pipeFds[0]);
  return result;
}

// --- WineWorld ------------------------------------------------------------------

namespace {

// What the signal handler needs to clean up after an interrupted run.
volatile pid_t xvfbPid = -1;
// Empty until start() fills it and emptied again by stop(). While it is empty, endWineAndDisplay()
// skips the wineserver step.
char prefixForCleanup[4096];
char serverForCleanup[4096];

// Shared by stop() and the signal handler. The Wine server of the prefix goes first, and its
// programs with it, then the display they draw on. Resetting `xvfbPid` makes a second call leave
// the display step out.
void endWineAndDisplay() {
  if (prefixForCleanup[0]) {
    const pid_t pid = fork();
    if (pid == 0) {
      // Changed in the forked child only, so the harness's own environment stays as it is.
      setenv("WINEPREFIX", prefixForCleanup, 1);
      const int nullFd = open("/dev/null", O_RDWR);
      dup2(nullFd, 1);
      dup2(nullFd, 2);
      execlp(serverForCleanup, serverForCleanup, "-k", static_cast<char*>(nullptr));
      _exit(127);
    }
    if (pid > 0) waitpid(pid, nullptr, 0);
  }
  if (xvfbPid > 0) {
    ::kill(xvfbPid, SIGTERM);
    waitpid(xvfbPid, nullptr, 0);
    xvfbPid = -1;
  }
}

// Ends with the shell's code for the signal, for example 128 + 2 = 130 for SIGINT. _exit runs
// neither destructors nor stop(), so the temporary directory stays on disk.
void onSignal(int signal) {
  endWineAndDisplay();
  _exit(128 + signal);
}

// An X server marks its display with a lock file and a socket, and either one counts as taken,
// even if left over from a dead server. The answer is only a hint: another server may take the
// number before Xvfb does, which start() notices when its own Xvfb dies.
bool displayFree(int number) {
  return !fs::exists("/tmp/.X" + std::to_string(number) + "-lock") &&
         !fs::exists("/tmp/.X11-unix/X" + std::to_string(number));
}

}  // namespace

WineWorld& WineWorld::get() {
  static WineWorld world;
  return world;
}

// The 64-bit loader and server are called by their paths: the wine and
// wineserver commands on PATH start the 32-bit ones when those are installed,
// even where the kernel cannot run them.
std::string WineWorld::loader() const {
  return architecture_ == Architecture::x86_64 ? "/usr/lib/wine/wine64" : "wine";
}

std::string WineWorld::server() const {
  return architecture_ == Architecture::x86_64 ? "/usr/lib/wine/wineserver64" : "wineserver";
}

// The architecture must be set before this call, since it decides the loader, the server and
// WINEARCH. The order inside matters too: display, then cleanup data and environment, then the
// Wine server, wineboot and the registry settings.
void WineWorld::start() {
  char rootTemplate[] = "/tmp/marrowkit-e2e.XXXXXX";
  if (!mkdtemp(rootTemplate)) throw HarnessError("cannot make a temporary directory");
  // Stored before anything else can fail, because stop() uses `root_` to decide whether there is a
  // server to end and a directory to remove.
  root_ = rootTemplate;
  const fs::path prefix = root_ / "wineprefix";
  fs::create_directories(prefix);

  // Tries :93 to :119 and stops at the first display whose server comes up. A number that is
  // taken, or whose Xvfb dies or is not ready in 10 seconds, just moves the search on.
  for (int number = 93; number < 120 && display_.empty(); ++number) {
    if (!displayFree(number)) continue;
    const std::string name = ":" + std::to_string(number);
    const pid_t pid = fork();
    if (pid == 0)
      // Large enough for the window at 192 DPI, as a monitor of that DPI is.
      execChild({"Xvfb", name, "-screen", "0", "2048x1536x24", "-nolisten", "tcp"}, {},
                open((root_ / "xvfb.log").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644));
    if (pid < 0) throw HarnessError("fork failed for Xvfb");
    xvfbPid = pid;
    const fs::path socket = "/tmp/.X11-unix/X" + std::to_string(number);
    bool died = false;
    const bool up = eventually(
        [&] {
          int status = 0;
          // Asked before the socket is looked at, because a socket alone could belong to another
          // server that won the same number. `died` also records that the pid has been reaped, so
          // it must not be killed or waited for again below.
          if (waitpid(pid, &status, WNOHANG) == pid) died = true;
          return died || fs::exists(socket);
        },
        10s);
    if (up && !died) {
      display_ = name;
    } else {
      if (!died) {
        ::kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
      }
      xvfbPid = -1;
    }
  }
  if (display_.empty()) throw HarnessError("no free X display from :93 up for Xvfb");

  // Both buffers are filled before the handlers are installed, so a signal finds them complete.
  std::snprintf(prefixForCleanup, sizeof prefixForCleanup, "%s", prefix.c_str());
  std::snprintf(serverForCleanup, sizeof serverForCleanup, "%s", server().c_str());
  for (const int sig : {SIGINT, SIGTERM, SIGHUP}) std::signal(sig, onSignal);

  // Set in the harness process itself, so that programs started by run() and Child get these
  // values by inheritance.
  setenv("DISPLAY", display_.c_str(), 1);
  setenv("WINEPREFIX", prefix.c_str(), 1);
  // Wine's debug messages go to stderr, which run() collects together with stdout. Left on, they
  // would mix with the inspector's records.
  setenv("WINEDEBUG", "-all", 1);
  // Disables both libraries, which keeps wineboot from offering to install Mono and Gecko and
  // waiting for an answer.
  setenv("WINEDLLOVERRIDES", "mscoree,mshtml=", 1);
  if (architecture_ == Architecture::x86_64) setenv("WINEARCH", "win64", 1);

  // A persistent server keeps the later program starts fast.
  Child persistentServer({server(), "-p"}, {}, root_ / "wine.log");
  // The command puts the server in the background and then ends, so this waits for that short
  // command and not for the server's whole life.
  persistentServer.waitForExit(30s);
  const RunResult boot = run({loader(), "wineboot", "-i"}, 300s);
  if (boot.exitCode != 0)
    throw HarnessError(loader() + " wineboot -i failed in " + prefix.string() + " (exit " +
                       std::to_string(boot.exitCode) + "): " + boot.out);
  // Applied after wineboot, which creates the registry they go into. With the crash dialog off, a
  // crashed program ends instead of standing there until someone closes a window.
  const Args settings[] = {
      {"reg", "add", "HKCU\\Software\\Wine\\X11 Driver", "/v", "UseTakeFocus", "/t", "REG_SZ", "/d", "N", "/f"},
      {"reg", "add", "HKCU\\Software\\Wine\\WineDbg", "/v", "ShowCrashDialog", "/t", "REG_DWORD", "/d", "0", "/f"},
      // The dialog font measured as on Windows: a tmAveCharWidth of 5 and
      // letters that average 6 pixels (Wine's own substitute averages 7).
      {"reg", "add", "HKCU\\Software\\Wine\\Fonts\\Replacements", "/v", "Microsoft Sans Serif", "/t", "REG_SZ",
       "/d", "DejaVu Sans Condensed", "/f"},
  };
  for (const Args& setting : settings)
    if (wine(setting, 60s).exitCode != 0) throw HarnessError("wine reg add failed: " + setting[5]);
}

void WineWorld::stop() {
  // Uses run() for its 30 second limit. Clearing the prefix buffer afterwards makes
  // endWineAndDisplay() leave out its own server step, which would wait without a limit, and end
  // only Xvfb.
  if (!root_.empty()) run({server(), "-k"}, 30s);
  prefixForCleanup[0] = '\0';
  endWineAndDisplay();
  // The variable only has to exist, whatever its value, for the prefix and the logs to be kept.
  // Errors while removing are ignored, so leftover files do not fail a finished run.
  if (!root_.empty() && !std::getenv("MARROWKIT_E2E_KEEP")) {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  root_.clear();
  display_.clear();
}

// The arguments follow the loader unchanged: {"reg", "add"} runs as `wine reg add` on the 32-bit
// architecture.
RunResult WineWorld::wine(const Args& args, std::chrono::milliseconds deadline) {
  Args argv{loader()};
  argv.insert(argv.end(), args.begin(), args.end());
  return run(argv, deadline);
}

// The caller owns the process: dropping the returned pointer kills it.
std::unique_ptr<Child> WineWorld::startWine(const Args& args, const fs::path& cwd, const fs::path& output) {
  Args argv{loader()};
  argv.insert(argv.end(), args.begin(), args.end());
  return std::make_unique<Child>(argv, cwd, output);
}

// --- inspector --------------------------------------------------------------------

const std::string& Record::operator[](const std::string& name) const {
  // Returned by reference for a name the record lacks, so it has to outlive the call. A missing
  // field and an empty one look the same to the caller.
  static const std::string none;
  const auto found = fields.find(name);
  return found == fields.end() ? none : found->second;
}

int Record::number(const std::string& name) const {
  const std::string& text = (*this)[name];
  if (text.empty()) throw HarnessError(kind + " record has no field " + name);
  // Base 0 takes the notation from the text: "16" and "0x10" both give 16. Text that does not
  // start with a number makes stol throw its own exception, not a HarnessError.
  return static_cast<int>(std::stol(text, nullptr, 0));
}

// The pointer leads into `records`, so it is valid only while this Answer lives unchanged. Callers
// have to expect null.
const Record* Answer::first(const std::string& kind) const {
  for (const Record& record : records)
    if (record.kind == kind) return &record;
  return nullptr;
}

namespace {

// A backslash before t, n or r gives the control character, and before any other character just
// that character, so a doubled backslash becomes one. A lone backslash at the very end is kept.
std::string unescape(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const char next = text[++i];
    out += next == 't' ? '\t' : next == 'n' ? '\n' : next == 'r' ? '\r' : next;
  }
  return out;
}

// Splits at tabs first and unescapes the values afterwards, so an escaped tab inside a value does
// not cut it in two. Only the first equals sign separates: `title=A=B` gives the field `title` the
// value `A=B`. Parts without an equals sign are dropped.
Record parseRecord(const std::string& line) {
  Record record;
  std::size_t at = 0;
  bool firstField = true;
  while (at <= line.size()) {
    const std::size_t tab = line.find('\t', at);
    const std::string part = line.substr(at, tab == std::string::npos ? std::string::npos : tab - at);
    if (firstField) {
      record.kind = part;
      firstField = false;
    } else {
      const std::size_t equals = part.find('=');
      if (equals != std::string::npos) record.fields[part.substr(0, equals)] = unescape(part.substr(equals + 1));
    }
    if (tab == std::string::npos) break;
    at = tab + 1;
  }
  return record;
}

std::string joined(const Args& args) {
  std::string out;
  for (const std::string& arg : args) out += (out.empty() ? "" : " ") + arg;
  return out;
}

}  // namespace

Answer inspect(const Args& args) {
  Args argv{WineWorld::get().bin("inspector.exe").string()};
  argv.insert(argv.end(), args.begin(), args.end());
  RunResult result = WineWorld::get().wine(argv, 30s);
  // The inspector ends with 0 to 3 and says why: a failure (1) or a bad usage
  // (3) always with a record, unless --field picked one that is not there.
  // Any other end, with not a word printed, is the tool's own run failing
  // under Wine (seen now and then under load, also as a silent 1), not an
  // answer about the trainer: ask once more.
  const bool picksAField = !args.empty() && args.front() == "--field";
  const bool saysWhy = result.exitCode == 1 || result.exitCode == 3;
  // For example, exit code 2 with no output is accepted as an answer, while exit code 1 with no
  // output is accepted only when --field comes first in the arguments.
  const bool ownEnd = result.exitCode == 0 || result.exitCode == 2 ||
                      (saysWhy && (picksAField || !result.out.empty()));
  // A missed deadline (-1) is not tried again, and any output at all counts as an answer. The
  // second result is taken as it comes.
  if (!ownEnd && result.exitCode != -1 && result.out.empty()) {
    std::fprintf(stderr, "inspector %s ended with %d and printed nothing; asked again\n", joined(args).c_str(),
                 result.exitCode);
    result = WineWorld::get().wine(argv, 30s);
  }
  Answer answer;
  answer.exitCode = result.exitCode;
  answer.raw = result.out;
  std::istringstream lines(result.out);
  for (std::string line; std::getline(lines, line);) {
    // Windows programs end lines with a carriage return and a line feed, and getline removes only
    // the latter. Left in, the former would become part of the last field.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) answer.records.push_back(parseRecord(line));
  }
  return answer;
}

Answer inspectOk(const Args& args) {
  Answer answer = inspect(args);
  if (answer.exitCode != 0)
    throw HarnessError("inspector " + joined(args) + " ended with " + std::to_string(answer.exitCode) + ": " +
                       answer.raw);
  return answer;
}

const Control& WindowTree::at(int id) const {
  const auto found = controls.find(id);
  if (found == controls.end()) throw HarnessError("window \"" + title + "\" has no control " + std::to_string(id));
  return found->second;
}

// Marks come in the order the items were printed. `lists` gets an entry only from an item record,
// so a list without items throws just like an unknown id.
std::vector<int> WindowTree::marks(int listId) const {
  std::vector<int> out;
  const auto found = lists.find(listId);
  if (found == lists.end()) throw HarnessError("no list " + std::to_string(listId));
  for (const ListItem& item : found->second) out.push_back(item.mark);
  return out;
}

WindowTree windowTree(const std::string& title) {
  const Answer answer = inspect({"tree", title});
  WindowTree tree;
  // Exit code 2 gives an empty tree with `found` false instead of an exception, so callers can
  // poll for a window that has not appeared yet.
  if (answer.exitCode == 2) return tree;
  if (answer.exitCode != 0)
    throw HarnessError("inspector tree ended with " + std::to_string(answer.exitCode) + ": " + answer.raw);
  for (const Record& record : answer.records) {
    if (record.kind == "window") {
      tree.found = true;
      tree.visible = record["visible"] == "1";
      tree.title = record["title"];
      tree.x = record.number("x");
      tree.y = record.number("y");
      tree.w = record.number("w");
      tree.h = record.number("h");
      tree.clientW = record.number("cw");
      tree.clientH = record.number("ch");
      // Style is a set of 32 bits whose top one may be set, as in 0x80000000. That does not fit
      // the int that number() returns, so it is read as unsigned.
      tree.style = static_cast<std::uint32_t>(std::stoul(record["style"], nullptr, 0));
    } else if (record.kind == "control") {
      Control control;
      control.id = record.number("id");
      control.parent = record.number("parent");
      control.className = record["class"];
      control.visible = record["visible"] == "1";
      control.x = record.number("x");
      control.y = record.number("y");
      control.w = record.number("w");
      control.h = record.number("h");
      control.clientW = record.number("cw");
      control.clientH = record.number("ch");
      control.style = static_cast<std::uint32_t>(std::stoul(record["style"], nullptr, 0));
      // number() throws on a missing field, so the fields that only some controls have are looked
      // at first, and -1 stays where they are absent. A control with `pos` must also have `min`
      // and `max`.
      if (!record["limit"].empty()) control.limit = record.number("limit");
      if (!record["itemheight"].empty()) control.itemHeight = record.number("itemheight");
      if (!record["pos"].empty()) {
        control.pos = record.number("pos");
        control.min = record.number("min");
        control.max = record.number("max");
      }
      control.text = record["text"];
      // The first control with an id wins: ids of the trainer's own controls are unique.
      tree.controls.emplace(control.id, control);
    } else if (record.kind == "item") {
      tree.lists[record.number("list")].push_back(
          {record.number("index"), record.number("mark"), record["selected"] == "1", record["text"]});
    } else if (record.kind == "tab") {
      tree.tabs.push_back(record["text"]);
      if (record["selected"] == "1") tree.selectedTab = record.number("index");
    }
  }
  return tree;
}

// Asks for a single control instead of the whole tree. An empty text is a valid result; only a
// missing record is an error.
std::string controlText(int id) {
  const Answer answer = inspectOk({"text", trainerTitle, std::to_string(id)});
  const Record* record = answer.first("text");
  if (!record) throw HarnessError("no text record for control " + std::to_string(id));
  return (*record)["text"];
}

// --- game memory --------------------------------------------------------------------

namespace {

std::string addressText(GameAddress address) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", address);
  return text;
}

}  // namespace

// Spaces are dropped before pairing, so "E9 42 01" and "E94201" both give the three bytes 0xE9,
// 0x42 and 0x01. An odd number of digits throws.
std::vector<std::uint8_t> bytesOf(const std::string& hex) {
  std::vector<std::uint8_t> out;
  std::string digits;
  for (const char c : hex)
    if (c != ' ') digits += c;
  if (digits.size() % 2) throw HarnessError("odd hex text: " + hex);
  for (std::size_t i = 0; i < digits.size(); i += 2)
    out.push_back(static_cast<std::uint8_t>(std::stoul(digits.substr(i, 2), nullptr, 16)));
  return out;
}

// Upper-case digits with single spaces, the same form as the byte strings the tests compare with:
// 0x0F and 0x86 give "0F 86".
std::string hexOf(const std::vector<std::uint8_t>& bytes) {
  std::string out;
  char text[4];
  for (const std::uint8_t b : bytes) {
    std::snprintf(text, sizeof text, "%02X", b);
    out += (out.empty() ? "" : " ") + std::string(text);
  }
  return out;
}

// Lowest byte first, whatever the host's own order: 0x12345678 becomes 78 56 34 12.
std::vector<std::uint8_t> le32(std::uint32_t value) {
  return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
          static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
}

std::vector<std::uint8_t> leFloat(float value) {
  std::uint32_t bits;
  // Copying the bytes is the defined way to get a float's bit pattern. 6.0f has the bits
  // 0x40C00000, so the result is 00 00 C0 40.
  std::memcpy(&bits, &value, sizeof bits);
  return le32(bits);
}

std::vector<std::uint8_t> readGame(GameAddress address, std::size_t length) {
  const Answer answer = inspect({"read", gameImage, addressText(address), std::to_string(length)});
  const Record* record = answer.first("bytes");
  if (answer.exitCode != 0 || !record)
    throw HarnessError("cannot read the game at " + addressText(address) + ": " + answer.raw);
  std::vector<std::uint8_t> bytes = bytesOf((*record)["hex"]);
  // Callers such as gameByte() and gameU32() index the result without checking, which holds
  // because a wrong length never gets past this line.
  if (bytes.size() != length) throw HarnessError("short read at " + addressText(address));
  return bytes;
}

void writeGame(GameAddress address, const std::vector<std::uint8_t>& bytes) {
  std::string hex;
  for (const std::uint8_t b : bytes) {
    char text[4];
    std::snprintf(text, sizeof text, "%02X", b);
    hex += text;
  }
  inspectOk({"write", gameImage, addressText(address), hex});
}

std::uint8_t gameByte(GameAddress address) { return readGame(address, 1)[0]; }

std::uint32_t gameU32(GameAddress address) {
  const std::vector<std::uint8_t> b = readGame(address, 4);
  // Each byte is widened before the shift. Otherwise it would be promoted to a signed int, and a
  // top byte of 0x80 or more would not fit after shifting by 24.
  return static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
         static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
}

std::int32_t gameI32(GameAddress address) { return static_cast<std::int32_t>(gameU32(address)); }

float gameFloat(GameAddress address) {
  const std::uint32_t bits = gameU32(address);
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// --- keyboard and focus ----------------------------------------------------------------

namespace {

std::string foregroundTitle() { return foreground().title; }

std::string rootWindow() {
  const RunResult info = run({"xwininfo", "-root"}, 10s);
  const std::size_t at = info.out.find("Window id: ");
  if (at == std::string::npos) throw HarnessError("xwininfo -root gave no window id: " + info.out);
  // 11 is the length of "Window id: ", so the stream starts at the id and the first word read is
  // the id alone.
  std::istringstream id(info.out.substr(at + 11));
  std::string word;
  id >> word;
  return word;
}

std::vector<std::string> xWindowsTitled(const std::string& title) {
  // xdotool takes a regular expression, so special characters are escaped and both ends anchored
  // to match the whole title: "v3.05b1" becomes "^v3\.05b1$". No match gives an empty list, not an
  // error.
  std::string pattern = "^";
  for (const char c : title) {
    if (std::strchr(".[]()*+?^$|\\{}", c)) pattern += '\\';
    pattern += c;
  }
  pattern += "$";
  const RunResult found = run({"xdotool", "search", "--name", pattern}, 10s);
  std::vector<std::string> ids;
  std::istringstream lines(found.out);
  for (std::string line; std::getline(lines, line);)
    if (!line.empty()) ids.push_back(line);
  return ids;
}

}  // namespace

Foreground foreground() {
  const Answer answer = inspect({"foreground"});
  const Record* record = answer.first("foreground");
  // Without a record the title is empty, so bringToFront() simply sees that its window is not in
  // front yet and keeps trying.
  if (!record) return {};
  return {(*record)["title"], (*record)["class"]};
}

void bringToFront(const std::string& title) {
  const std::string root = rootWindow();
  // Window ids are looked up afresh in each round, since the window may appear late. Several
  // windows can carry the title, so each gets up to a second to become Wine's foreground window
  // before the next is tried.
  const bool inFront = eventually(
      [&] {
        // Focus moves to the root first, so that the window gets a fresh FocusIn.
        for (const std::string& id : xWindowsTitled(title)) {
          run({"xdotool", "windowfocus", root}, 10s);
          run({"xdotool", "windowfocus", id}, 10s);
          if (eventually([&] { return foregroundTitle() == title; }, 1s)) return true;
        }
        return false;
      },
      15s);
  if (!inFront) throw HarnessError("could not bring \"" + title + "\" to the front");
}

void pressKeys(const Args& keys) {
  Args down{"xdotool", "keydown"};
  down.insert(down.end(), keys.begin(), keys.end());
  Args up{"xdotool", "keyup"};
  // Released in reverse order, so a modifier surrounds the key it belongs to: {"shift", "F2"} goes
  // down as shift, F2 and comes up as F2, shift.
  up.insert(up.end(), keys.rbegin(), keys.rend());
  if (run(down, 10s).exitCode != 0) throw HarnessError("xdotool keydown failed");
  // Long enough to be seen by several 20 ms polls.
  std::this_thread::sleep_for(100ms);
  if (run(up, 10s).exitCode != 0) throw HarnessError("xdotool keyup failed");
}

void clearKeys() { inspectOk({"clearkeys"}); }

void switchNumLockOn() {
  // The run's own Xvfb starts with Num Lock off, and no program of the prefix
  // can read the lock's state from outside the focused window, so it is
  // switched once per run. Xvfb ignores the key while no window has focus.
  static bool switched = false;
  if (switched) return;
  pressKeys({"Num_Lock"});
  // Set only after the press succeeded, so a failed attempt can be repeated, while a second
  // successful press would turn the lock off again. The clearKeys() that follows keeps this press
  // from being seen by the test.
  switched = true;
  clearKeys();
}

}  // namespace marrowkit::e2e
