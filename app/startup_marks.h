// Marks between the steps of the start-up, for the build of the trainer that
// the Wine benchmark times step by step (bench/wine). In every other build,
// the released one included, a mark is no code at all.
#pragma once

#if defined(MARROWKIT_STARTUP_MARKS)
namespace marrowkit {
// Notes when the start-up finished `step`, a string literal.
void startupMark(const char* step);
}  // namespace marrowkit
#define MARROWKIT_STARTUP_MARK(step) ::marrowkit::startupMark(step)
#else
#define MARROWKIT_STARTUP_MARK(step) static_cast<void>(0)
#endif
