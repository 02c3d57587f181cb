// The seam to the end of the process.
#pragma once

namespace marrowkit {

class Lifetime {
 public:
  virtual ~Lifetime() = default;
  // Ends the process at once with this exit code. (A fake may return; the
  // trainer then does nothing more in the interrupted operation.)
  virtual void exitProcess(int code) = 0;
};

}  // namespace marrowkit
