#include "host.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace marrowkit::bench {

namespace fs = std::filesystem;

std::int64_t realtimeNanos() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

std::optional<std::int64_t> cpuNanos(pid_t pid) {
  // schedstat counts in nanoseconds, per thread; stat only in clock ticks.
  const fs::path tasks = "/proc/" + std::to_string(pid) + "/task";
  std::error_code error;
  fs::directory_iterator entries(tasks, error);
  if (error) return std::nullopt;
  std::int64_t total = 0;
  for (const fs::directory_entry& task : entries) {
    std::ifstream in(task.path() / "schedstat");
    long long onCpu = 0;
    if (in >> onCpu) total += onCpu;
  }
  return total;
}

std::optional<pid_t> wineserverOf(const fs::path& prefix) {
  struct stat info{};
  if (stat(prefix.c_str(), &info) != 0) return std::nullopt;
  char serverDir[64];
  std::snprintf(serverDir, sizeof serverDir, "/server-%llx-%llx",
                static_cast<unsigned long long>(info.st_dev), static_cast<unsigned long long>(info.st_ino));
  std::error_code error;
  for (const fs::directory_entry& process : fs::directory_iterator("/proc", error)) {
    const std::string name = process.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::error_code ignored;
    const std::string exe = fs::read_symlink(process.path() / "exe", ignored).filename();
    if (exe.rfind("wineserver", 0) != 0) continue;
    const std::string cwd = fs::read_symlink(process.path() / "cwd", ignored);
    if (cwd.size() >= std::char_traits<char>::length(serverDir) &&
        cwd.compare(cwd.size() - std::char_traits<char>::length(serverDir), std::string::npos, serverDir) == 0)
      return static_cast<pid_t>(std::stol(name));
  }
  return std::nullopt;
}

std::string loadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string one, five, fifteen;
  in >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

void sleepFor(std::chrono::microseconds time) { std::this_thread::sleep_for(time); }

PipedChild::PipedChild(const std::vector<std::string>& argv) {
  int toChild[2], fromChild[2];
  if (pipe2(toChild, O_CLOEXEC) != 0 || pipe2(fromChild, O_CLOEXEC) != 0)
    throw std::runtime_error("pipe failed");
  pid_ = fork();
  if (pid_ == 0) {
    setpgid(0, 0);
    dup2(toChild[0], 0);
    dup2(fromChild[1], 1);
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  close(toChild[0]);
  close(fromChild[1]);
  in_ = toChild[1];
  out_ = fromChild[0];
  if (pid_ < 0) throw std::runtime_error("fork failed for " + argv.at(0));
  // A child that dies must not end this process with SIGPIPE.
  signal(SIGPIPE, SIG_IGN);
}

PipedChild::~PipedChild() {
  if (pid_ > 0) {
    ::kill(-pid_, SIGKILL);
    ::kill(pid_, SIGKILL);
  }
  finish();
}

bool PipedChild::write(const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t wrote = ::write(in_, text.data() + done, text.size() - done);
    if (wrote <= 0) return false;
    done += static_cast<std::size_t>(wrote);
  }
  return true;
}

std::optional<std::string> PipedChild::readLine(std::chrono::milliseconds deadline) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  for (;;) {
    const std::size_t newline = pending_.find('\n');
    if (newline != std::string::npos) {
      std::string line = pending_.substr(0, newline);
      pending_.erase(0, newline + 1);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return line;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0 || out_ < 0) return std::nullopt;
    pollfd fd{out_, POLLIN, 0};
    if (poll(&fd, 1, static_cast<int>(left.count())) <= 0) continue;
    char buffer[4096];
    const ssize_t got = read(out_, buffer, sizeof buffer);
    if (got <= 0) return std::nullopt;
    pending_.append(buffer, static_cast<std::size_t>(got));
  }
}

void PipedChild::finish() {
  if (in_ >= 0) close(in_);
  in_ = -1;
  if (pid_ > 0) waitpid(pid_, nullptr, 0);
  pid_ = -1;
  if (out_ >= 0) close(out_);
  out_ = -1;
}

}  // namespace marrowkit::bench
