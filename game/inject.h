// The three routines of machine code that the trainer places in the game's
// code caves, and the hooks that make the game run them.
#pragma once

#include "platform/session.h"

namespace marrowkit {

// Writes the routines, the vehicle slot's empty mark and the hooks, reporting
// each injection in the status line.
void testCodeInject(Session& session, GameMemory& hProc);

}  // namespace marrowkit
