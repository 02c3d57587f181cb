// The end of the process, as a test sees it: the codes it was asked to end
// with. The fake returns, and the trainer then does nothing more in the
// interrupted operation.
#pragma once

#include <vector>

#include "platform/lifetime.h"

namespace marrowkit::testing {

struct FakeLifetime : Lifetime {
  void exitProcess(int code) override { codes.push_back(code); }
  std::vector<int> codes;
};

}  // namespace marrowkit::testing
