// Times the changes of one byte of the game's memory, for measuring how long
// the trainer takes from a key press to its write.
#pragma once

#include "standin/layout.h"

namespace standin {

// Starts a thread that reads the byte at `address` every few hundred
// microseconds and writes a line to standard output for its first value and
// for each change:
//
//   watch <address> <value> <time>
//   change <time> <time of the poll before> <old value> <new value>
//
// Addresses and values in hexadecimal, times as the system clock's 100 ns
// units since 1601 (GetSystemTimePreciseAsFileTime; Wine reads it from the
// host's real-time clock). The change happened between the two times.
bool startWatch(GameAddress address);

}  // namespace standin
