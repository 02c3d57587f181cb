// Decodes what the injection leaves in the game: each hook must be one near
// jump to its cave (plus a NOP where the game's stretch is six bytes long),
// and each routine must decode whole, with no stray byte, ending in a return.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/addresses.h"
#include "game/injected_routines.h"
#include "machine/machine_support.h"

namespace marrowkit {
namespace {

using testing::Bytes;
using testing::FakeGame;

struct Decoded {
  std::string mnemonic;
  std::uint32_t address;
  std::size_t size;
  std::int64_t immediate;  // the first operand when it is an immediate
  bool hasImmediate;
};

std::vector<Decoded> decode(const Bytes& code, std::uint32_t address) {
  return testing::decodeX86(code, address, [](const cs_insn& insn) {
    const cs_x86& x86 = insn.detail->x86;
    const bool imm = x86.op_count > 0 && x86.operands[0].type == X86_OP_IMM;
    return Decoded{insn.mnemonic, static_cast<std::uint32_t>(insn.address), insn.size,
                   imm ? x86.operands[0].imm : 0, imm};
  });
}

// The injection run against a fake game: what it left there.
struct InstalledGame {
  FakeGame game = testing::installedGame();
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
