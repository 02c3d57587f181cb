// From a hotkey going down to the game byte that it changes: F3 (Infinite
// Ammo in the default config.ini) toggles the stand-in's ammo byte between FF
// and 00, and the stand-in times each change on the clock that this side
// reads. Each press is a full key-down and key-up through one xdotool that
// stays running, and the next press comes only after the change was seen and
// the trainer has had time to see the key up: a key still down at its poll
// does not fire again for 2030 ticks.
#include <fstream>
#include <random>
#include <stdexcept>

#include "host.h"
#include "phases.h"
#include "watch_log.h"

namespace marrowkit::bench {

using namespace std::chrono_literals;

namespace {

constexpr const char* hotkey = "F3";
constexpr int warmUpPresses = 2;
constexpr auto changeDeadline = 3s;
// Now and then the trainer answers its second press only seconds later, just
// after its first sound, as if Wine's audio were starting up; the warm-up
// presses wait that out.
constexpr auto warmUpDeadline = 60s;
// Long enough for a poll to see the key up before the next press, even when
// the trainer's window thread is held up for a while: by a busy machine, or
// by PlaySoundW stopping the previous toggle's sound, which the gap outlasts
// (the longer sound, "CLACK", plays 186 ms). A random part as long as a tick
// puts the presses at every phase of the tick.
constexpr auto releaseGap = 250ms;
constexpr int releaseJitterUs = 25000;

// xdotool reading commands from its input: after each command it answers one
// query, and the answer comes only after the X server has handled the command.
class Keyboard {
 public:
  Keyboard() : xdotool_({"xdotool", "-"}) { send("keyup --delay 0 " + std::string(hotkey)); }
  ~Keyboard() { xdotool_.finish(); }

  struct Sent {
    std::int64_t asked = 0;     // host time just before the command was written
    std::int64_t answered = 0;  // host time when the answer after it came
  };

  Sent send(const std::string& command) {
    Sent sent;
    sent.asked = realtimeNanos();
    if (!xdotool_.write(command + "\ngetmouselocation\n")) throw std::runtime_error("xdotool has ended");
    if (!xdotool_.readLine(10s)) throw std::runtime_error("xdotool did not answer after: " + command);
    sent.answered = realtimeNanos();
    return sent;
  }

 private:
  PipedChild xdotool_;
};

bool trainerInFront() {
  const e2e::Answer answer = e2e::inspect({"foreground"});
  const e2e::Record* record = answer.first("foreground");
  return record && (*record)["title"] == e2e::trainerTitle;
}

// Polls the log every millisecond until it holds more changes than `seen`.
bool waitForChange(e2e::WatchLog& log, std::size_t seen, std::chrono::milliseconds deadline) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  for (;;) {
    log.update();
    if (log.changes().size() > seen) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    sleepFor(1ms);
  }
}

bool toggles(const e2e::WatchChange& change) {
  return (change.from == 0xFF && change.to == 0x00) || (change.from == 0x00 && change.to == 0xFF);
}

}  // namespace

HotkeyLatency measureHotkeys(const Setup& setup, const std::filesystem::path& watchLog) {
  e2e::WatchLog log(watchLog);
  if (!e2e::eventually([&] {
        log.update();
        return log.start().has_value();
      }))
    throw std::runtime_error("the stand-in game wrote no watch line to " + watchLog.string());

  Child trainer({setup.loader(), setup.exe("marrowkit.exe")}, setup.work, setup.work / "trainer-hotkeys.log");
  if (!waitForWindow(e2e::trainerTitle)) throw std::runtime_error("the trainer's window did not appear");
  e2e::bringToFront(e2e::trainerTitle);
  e2e::clearKeys();

  HotkeyLatency result;
  Keyboard keyboard;
  std::mt19937 random(std::random_device{}());
  std::uniform_int_distribution<int> jitter(0, releaseJitterUs);
  const std::string down = "keydown --delay 0 " + std::string(hotkey);
  const std::string up = "keyup --delay 0 " + std::string(hotkey);

  // Every press as it happened, for a look behind the figures.
  std::ofstream presses(setup.work / "presses.csv");
  presses << "press,down_asked_ns,down_answered_ns,seen_ns,previous_poll_ns,from,to,up_answered_ns\n";

  log.update();
  std::size_t accounted = log.changes().size();
  for (int press = 0; press < warmUpPresses + setup.presses; ++press) {
    const bool counted = press >= warmUpPresses;
    sleepFor(releaseGap + std::chrono::microseconds(jitter(random)));
    log.update();
    if (log.changes().size() > accounted) {
      if (counted) result.extraChanges += static_cast<int>(log.changes().size() - accounted);
      accounted = log.changes().size();
    }

    const Keyboard::Sent sent = keyboard.send(down);
    const bool changed = waitForChange(log, accounted, counted ? changeDeadline : warmUpDeadline);
    const Keyboard::Sent released = keyboard.send(up);
    if (!changed && !counted) throw std::runtime_error("the trainer does not answer F3 with a change of the ammo byte");
    if (!changed) {
      presses << press << ',' << sent.asked << ',' << sent.answered << ",,,,," << released.answered << '\n';
      if (counted) ++result.missed;
      continue;
    }
    const e2e::WatchChange change = log.changes()[accounted++];
    presses << press << ',' << sent.asked << ',' << sent.answered << ',' << change.seenAt << ','
            << change.previousPoll << ',' << int{change.from} << ',' << int{change.to} << ','
            << released.answered << '\n';
    if (!counted) continue;
    result.latencyMs.push_back(static_cast<double>(change.seenAt - sent.asked) / 1e6);
    result.latencyFromAnswerMs.push_back(static_cast<double>(change.seenAt - sent.answered) / 1e6);
    result.keyDownSpanMs.push_back(static_cast<double>(sent.answered - sent.asked) / 1e6);
    result.pollGapMs.push_back(static_cast<double>(change.seenAt - change.previousPoll) / 1e6);
    if (!toggles(change)) ++result.wrongValues;
  }
  sleepFor(releaseGap + std::chrono::microseconds(releaseJitterUs));
  log.update();
  result.extraChanges += static_cast<int>(log.changes().size() - accounted);

  result.trainerStayedInFront = trainerInFront();
  closeWindowAndWait(e2e::trainerTitle, trainer);
  return result;
}

}  // namespace marrowkit::bench
