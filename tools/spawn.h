// Spawning what a spawn box names ("car34", "obj01") beside the player.
#pragma once

#include "platform/session.h"

namespace marrowkit {

void spawn(Session& session, TextBox box);

}  // namespace marrowkit
