// The Windows side of the trainer's seams: the game process, the keyboard,
// the foreground window, sounds and the end of the process.
#pragma once

#include "platform/input.h"
#include "platform/lifetime.h"
#include "platform/process.h"

namespace marrowkit::win32 {

class Processes final : public GameProcesses {
 public:
  void forEachProcess(ProcessVisitor& visitor) override;
  std::unique_ptr<GameMemory> open(ProcessId pid) override;
  DebugPrivilegeResult enableDebugPrivilege() override;
};

class AsyncKeyboard final : public Keyboard {
 public:
  bool keyPressed(int vk) override;
  bool modifierDown(int vk) override;
};

class ForegroundDesktop final : public Desktop {
 public:
  ForegroundWindow foreground() override;
  ProcessId ownProcess() override;
};

// Plays the program's own WAVE resources.
class ResourceSound final : public SoundPlayer {
 public:
  void play(const char* resourceName) override;
};

class ProcessLifetime final : public Lifetime {
 public:
  void exitProcess(int code) override;
};

}  // namespace marrowkit::win32
