// Decodes what the injection leaves in the game: each hook must be one near
// jump to its cave (plus a NOP where the game's stretch is six bytes long),
// and each routine must decode whole, with no stray byte, ending in a return.
#include <capstone/capstone.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/addresses.h"
#include "game/inject.h"
#include "game/injected_routines.h"
#include "support/fake_game.h"
#include "support/fake_window.h"

namespace marrowkit {
namespace {

using testing::FakeGame;
using testing::FakeProcesses;
using testing::FakeWindow;
using Bytes = std::vector<std::uint8_t>;

struct Decoded {
  std::string mnemonic;
  std::uint32_t address;
  std::size_t size;
  std::int64_t immediate;  // the first operand when it is an immediate
  bool hasImmediate;
};

std::vector<Decoded> decode(const Bytes& code, std::uint32_t address) {
  csh handle;
  EXPECT_EQ(cs_open(CS_ARCH_X86, CS_MODE_32, &handle), CS_ERR_OK);
  cs_option(handle, CS_OPT_DETAIL, CS_OPT_ON);
  cs_insn* insns = nullptr;
  const std::size_t count = cs_disasm(handle, code.data(), code.size(), address, 0, &insns);
  std::vector<Decoded> out;
  for (std::size_t i = 0; i < count; ++i) {
    const cs_x86& x86 = insns[i].detail->x86;
    const bool imm = x86.op_count > 0 && x86.operands[0].type == X86_OP_IMM;
    out.push_back({insns[i].mnemonic, static_cast<std::uint32_t>(insns[i].address), insns[i].size,
                   imm ? x86.operands[0].imm : 0, imm});
  }
  cs_free(insns, count);
  cs_close(&handle);
  return out;
}

// Runs the injection against a fake game and returns what it left there.
struct InstalledGame {
  FakeGame game;
  InstalledGame() {
    for (const RoutinePlacement& p : routinePlacements()) {
      game.map(p.cave, p.routine.size());
      game.map(p.site, 8, 0xCC);
    }
    game.map(vehicleIdAddress, 4);
    FakeProcesses processes{game};
    FakeWindow window;
    Session session{processes, window};
    session.gamePid = 1234;
    auto hProc = session.openGame();
    testCodeInject(session, *hProc);
  }
};

TEST(HookDecodeTest, EachHookIsOneNearJumpToItsCave) {
  const struct {
    int line;
    GameAddress site;
    GameAddress cave;
    bool endsWithNop;
  } cases[] = {
      {__LINE__, gameLoop, codeCave, true},
      {__LINE__, vehicleOverride, codeCave2, true},
      {__LINE__, spawnOverride, codeCave3, false},
  };
  InstalledGame installed;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const auto insns = decode(installed.game.peek(c.site, 6), c.site);
    ASSERT_GE(insns.size(), 2u);
    EXPECT_EQ(insns[0].mnemonic, "jmp");
    EXPECT_EQ(insns[0].size, 5u);
    ASSERT_TRUE(insns[0].hasImmediate);
    EXPECT_EQ(insns[0].immediate, c.cave);
    if (c.endsWithNop) {
      EXPECT_EQ(insns[1].mnemonic, "nop");
      EXPECT_EQ(insns[1].size, 1u);
    } else {
      // The byte after a five-byte hook is still the game's own.
      EXPECT_EQ(installed.game.peek(c.site + 5, 1), Bytes{0xCC});
    }
  }
}

TEST(RoutineDecodeTest, EachRoutineDecodesWholeAndLeavesThroughPushRet) {
  const struct {
    int line;
    GameAddress cave;
    std::size_t length;
    std::vector<std::uint32_t> continuations;
  } cases[] = {
      {__LINE__, codeCave, stubLen, {0x0067DB13}},
      {__LINE__, codeCave2, stubLen2, {0x007DB0C7, 0x007DB0DC}},
      {__LINE__, codeCave3, stubLen3, {0x0058CA94}},
  };
  InstalledGame installed;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const auto insns = decode(installed.game.peek(c.cave, c.length), c.cave);
    ASSERT_FALSE(insns.empty());
    std::size_t covered = 0;
    std::vector<std::uint32_t> pushedBeforeRet;
    for (std::size_t i = 0; i < insns.size(); ++i) {
      covered += insns[i].size;
      if (insns[i].mnemonic == "ret" && i > 0 && insns[i - 1].mnemonic == "push")
        pushedBeforeRet.push_back(static_cast<std::uint32_t>(insns[i - 1].immediate));
      // Short jumps stay inside the routine, so its place in memory does not matter.
      if (insns[i].mnemonic[0] == 'j') {
        ASSERT_TRUE(insns[i].hasImmediate);
        EXPECT_GE(insns[i].immediate, c.cave);
        EXPECT_LT(insns[i].immediate, c.cave + c.length);
      }
    }
    EXPECT_EQ(covered, c.length);
    EXPECT_EQ(insns.back().mnemonic, "ret");
    EXPECT_EQ(pushedBeforeRet, c.continuations);
  }
}

}  // namespace
}  // namespace marrowkit
