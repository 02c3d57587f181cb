// Marks between the steps of the start-up, for the build of the trainer that
// the Wine benchmark times step by step (bench/wine). In every other build,
// the released one included, a mark is no code at all.
#pragma once

#if defined(MARROWKIT_STARTUP_MARKS)
namespace marrowkit {
// Notes when the start-up finished `step`, a string literal. The timed build's
// recorder sets it before the program's main function runs; the trainer only
// calls it, so that no part of the trainer depends on the benchmark.
inline void (*startupMarkSink)(const char* step) = nullptr;
}  // namespace marrowkit
#define MARROWKIT_STARTUP_MARK(step) \
  (::marrowkit::startupMarkSink ? ::marrowkit::startupMarkSink(step) : static_cast<void>(0))
#else
#define MARROWKIT_STARTUP_MARK(step) static_cast<void>(0)
#endif
