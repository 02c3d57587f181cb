// Decodes the patterns of the patch catalogue as 32-bit x86: each removed form
// must be the game's instruction and each applied form the instruction that
// replaces it, with jump targets where they belong.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/addresses.h"
#include "machine/machine_support.h"
#include "patches/catalogue.h"

namespace marrowkit {
namespace {

using testing::Bytes;

struct Instruction {
  std::string mnemonic;
  std::string operands;
  std::size_t size;
  std::optional<std::uint32_t> target;  // the first operand when it is an immediate
};

std::vector<Instruction> decode(const Bytes& code, std::uint32_t address) {
  return testing::decodeX86(code, address, [](const cs_insn& insn) {
    const cs_x86& x86 = insn.detail->x86;
    std::optional<std::uint32_t> target;
    if (x86.op_count > 0 && x86.operands[0].type == X86_OP_IMM)
      target = static_cast<std::uint32_t>(x86.operands[0].imm);
    return Instruction{insn.mnemonic, insn.op_str, insn.size, target};
  });
}

std::size_t totalSize(const std::vector<Instruction>& insns) {
  std::size_t n = 0;
  for (const auto& i : insns) n += i.size;
  return n;
}

const PatchWrite& findWrite(int id, GameAddress address) {
  for (const PatchWrite& w : patchCatalogue.at(static_cast<std::size_t>(id)).writes())
    if (w.base == PatchBase::fixed && w.address == address) return w;
  ADD_FAILURE() << "no write of patch " << id << " at 0x" << std::hex << address;
  static const PatchWrite none{};
  return none;
}

Bytes bytesOf(const PatchBytes& b) { return Bytes(b.view().begin(), b.view().end()); }

// Whole instructions: the pattern decodes completely into these.
struct Expected {
  std::string mnemonic;
  std::string operands;                 // compared when not empty
  std::optional<std::uint32_t> target;  // compared when set
};

struct WholeCase {
  int line;
  int id;
  GameAddress address;
  std::vector<Expected> removed;
  std::vector<Expected> applied;
};

const std::vector<WholeCase> wholeCases = {
    {__LINE__, 2, healthAddress,
     {{"jbe", "", healthAddress + 0x147}},
     {{"jmp", "", healthAddress + 0x147}, {"nop", "", std::nullopt}}},
    {__LINE__, 2, breathAddress,
     {{"subss", "xmm1, xmm0", std::nullopt}},
     {{"nop", "", std::nullopt}, {"nop", "", std::nullopt}, {"nop", "", std::nullopt},
      {"nop", "", std::nullopt}}},
    {__LINE__, 3, strongropeAddress,
     {{"jne", "", strongropeAddress + 0x07}},
     {{"jmp", "", strongropeAddress + 0x2B}}},
    {__LINE__, 5, aimAddress,
     {{"mov", "al, byte ptr [ebp + 0xc]", std::nullopt}},
     {{"mov", "al, 0", std::nullopt}, {"nop", "", std::nullopt}}},
    {__LINE__, 9, juggernautAddress,
     {{"jbe", "", juggernautAddress + 0x1E9}},
     {{"jmp", "", juggernautAddress + 0x1E9}, {"nop", "", std::nullopt}}},
};

void expectDecodes(const Bytes& code, GameAddress address, const std::vector<Expected>& expected) {
  const auto insns = decode(code, address);
  EXPECT_EQ(totalSize(insns), code.size()) << "the pattern must hold whole instructions";
  ASSERT_EQ(insns.size(), expected.size());
  for (std::size_t i = 0; i < insns.size(); ++i) {
    SCOPED_TRACE("instruction " + std::to_string(i));
    EXPECT_EQ(insns[i].mnemonic, expected[i].mnemonic);
    if (!expected[i].operands.empty()) EXPECT_EQ(insns[i].operands, expected[i].operands);
    if (expected[i].target) {
      ASSERT_TRUE(insns[i].target.has_value());
      EXPECT_EQ(*insns[i].target, *expected[i].target);
    }
  }
}

TEST(PatchDecodeTest, WholeInstructionPatterns) {
  for (const auto& c : wholeCases) {
    SCOPED_TRACE("row at line " + std::to_string(c.line));
    const PatchWrite& w = findWrite(c.id, c.address);
    EXPECT_EQ(w.applied.size, w.removed.size) << "both forms fill the same stretch";
    {
      SCOPED_TRACE("removed");
      expectDecodes(bytesOf(w.removed), c.address, c.removed);
    }
    {
      SCOPED_TRACE("applied");
      expectDecodes(bytesOf(w.applied), c.address, c.applied);
    }
  }
}

// Single opcode bytes of short jumps: the game's displacement byte follows,
// unchanged, so the jump keeps its target and only stops being conditional.
struct OpcodeCase {
  int line;
  int id;
  GameAddress address;
  const char* removed;  // the game's conditional jump; empty: never removed
};

const std::vector<OpcodeCase> opcodeCases = {
    {__LINE__, 0, mofo1, ""},
    {__LINE__, 0, mofo2, ""},
    {__LINE__, 0, mofo3, ""},
    {__LINE__, 0, mofo4, ""},
    {__LINE__, 0, mofo5, ""},
    {__LINE__, 0, mofo6, ""},
    {__LINE__, 0, mofo7, ""},
    {__LINE__, 0, mofo8, ""},
    {__LINE__, 0, mofo9, ""},
    {__LINE__, 0, mofo10, ""},
    {__LINE__, 1, ammoAddress2, "je"},
    {__LINE__, 3, enemyAddress, "jbe"},
    {__LINE__, 4, overrideAddress, "je"},
    {__LINE__, 4, multiropeAddress, "jl"},
    {__LINE__, 4, shotAddress, "jne"},
    {__LINE__, 6, heatAddress, "jne"},
    {__LINE__, 6, heatColonelAddress, "je"},
    {__LINE__, 6, heatRegionAddress, "jle"},
    {__LINE__, 6, heatSplosionAddress, "je"},
    {__LINE__, 6, extraSplosionAddress, "jne"},
};

TEST(PatchDecodeTest, ShortJumpsBecomeUnconditionalWithTheSameDisplacement) {
  for (const auto& c : opcodeCases) {
    SCOPED_TRACE("row at line " + std::to_string(c.line));
    const PatchWrite& w = findWrite(c.id, c.address);
    ASSERT_EQ(w.applied.size, 1u);
    for (std::uint8_t displacement : {std::uint8_t{0x10}, std::uint8_t{0xF0}}) {
      SCOPED_TRACE("displacement " + std::to_string(displacement));
      const std::uint32_t target = c.address + 2 + static_cast<std::int8_t>(displacement);

      const auto applied = decode({w.applied.data[0], displacement}, c.address);
      ASSERT_EQ(applied.size(), 1u);
      EXPECT_EQ(applied[0].mnemonic, "jmp");
      EXPECT_EQ(applied[0].size, 2u);
      EXPECT_EQ(applied[0].target, target);

      if (*c.removed == '\0') {
        EXPECT_EQ(w.removed.size, 0u) << "crash fixes have no removed form";
        continue;
      }
      ASSERT_EQ(w.removed.size, 1u);
      const auto removed = decode({w.removed.data[0], displacement}, c.address);
      ASSERT_EQ(removed.size(), 1u);
      EXPECT_EQ(removed[0].mnemonic, c.removed);
      EXPECT_EQ(removed[0].size, 2u);
      EXPECT_EQ(removed[0].target, target);
    }
  }
}

// The two ammo sites change one byte inside a longer game instruction, and
// the record writes are data: neither decodes on its own.
const std::set<std::pair<int, GameAddress>> notInstructions = {
    {1, ammoAddress}, {1, grenadeAddress}};

TEST(PatchDecodeTest, EveryCodePatternIsDecodedAbove) {
  std::set<std::pair<int, GameAddress>> covered = notInstructions;
  for (const auto& c : wholeCases) covered.insert({c.id, c.address});
  for (const auto& c : opcodeCases) covered.insert({c.id, c.address});
  for (int id = 0; id < patchCount; ++id) {
    for (const PatchWrite& w : patchCatalogue[static_cast<std::size_t>(id)].writes()) {
      if (w.base != PatchBase::fixed) continue;
      EXPECT_TRUE(covered.count({id, w.address}))
          << "patch " << id << " at 0x" << std::hex << w.address << " is not decoded";
    }
  }
}

TEST(PatchDecodeTest, SpeedPatternsAreTheFloats200And1) {
  const PatchWrite& w = patchCatalogue[8].gateWrite();
  ASSERT_EQ(w.applied.size, sizeof(float));
  ASSERT_EQ(w.removed.size, sizeof(float));
  float applied = 0;
  float removed = 0;
  std::memcpy(&applied, w.applied.data.data(), sizeof(float));
  std::memcpy(&removed, w.removed.data.data(), sizeof(float));
  EXPECT_EQ(applied, 200.0f);
  EXPECT_EQ(removed, 1.0f);
}

}  // namespace
}  // namespace marrowkit
