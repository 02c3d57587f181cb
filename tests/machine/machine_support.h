// What the machine-code tests share: the game as testCodeInject leaves it,
// and 32-bit x86 decoding through Capstone.
#pragma once

#include <capstone/capstone.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "game/addresses.h"
#include "game/inject.h"
#include "game/injected_routines.h"
#include "support/fake_world.h"

namespace marrowkit::testing {

// A fake game with every cave, hook site (eight bytes of 0xCC: the game's own
// code) and the vehicle slot mapped, after the injection has run against it.
inline FakeGame installedGame() {
  World world;
  for (const RoutinePlacement& p : routinePlacements()) {
    world.game.map(p.cave, p.routine.size());
    world.game.map(p.site, 8, 0xCC);
  }
  world.game.map(vehicleIdAddress, 4);
  {
    auto hProc = world.session.openGame();
    testCodeInject(world.session, *hProc);
  }
  return world.game;
}

// Decodes `code` as 32-bit x86 placed at `address`, with operand details, and
// turns each instruction into what `convert` makes of it.
template <class Convert>
auto decodeX86(const Bytes& code, std::uint32_t address, Convert convert) {
  std::vector<decltype(convert(std::declval<const cs_insn&>()))> out;
  csh handle;
  EXPECT_EQ(cs_open(CS_ARCH_X86, CS_MODE_32, &handle), CS_ERR_OK);
  cs_option(handle, CS_OPT_DETAIL, CS_OPT_ON);
  cs_insn* insns = nullptr;
  const std::size_t count = cs_disasm(handle, code.data(), code.size(), address, 0, &insns);
  for (std::size_t i = 0; i < count; ++i) out.push_back(convert(insns[i]));
  cs_free(insns, count);
  cs_close(&handle);
  return out;
}

}  // namespace marrowkit::testing
