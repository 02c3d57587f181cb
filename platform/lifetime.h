// The seam to the end of the process.
#pragma once

namespace marrowkit {

class Lifetime {
 public:
  virtual ~Lifetime() = default;
  // Called by the trainer when the start-up fails (exit codes 4, 5, 6) and
  // when the game has gone (25): ends the process at once with `code`,
  // running no destructors and no handler. A fake may return; the trainer
  // then does nothing more in the operation that called it.
  virtual void exitProcess(int code) = 0;
};

}  // namespace marrowkit
