// Runs the injected routines in an emulated 32-bit address space that holds
// what the injection wrote (hooks and caves, taken from a fake game after
// testCodeInject), the game cells the routines use, and stand-ins for the
// game functions they call. Each run enters at a hook site, as the game
// does, and ends where the routine hands control back to the game.
#include <gtest/gtest.h>
#include <unicorn/unicorn.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <vector>

#include "game/addresses.h"
#include "game/inject.h"
#include "game/injected_routines.h"
#include "machine/machine_support.h"

namespace marrowkit {
namespace {

using testing::FakeGame;

constexpr std::uint32_t imageBase = 0x00400000;
constexpr std::uint32_t imageSize = 0x00F00000;  // up to 0x01300000: code, caves, cells
constexpr std::uint32_t dataBase = 0x03000000;
constexpr std::uint32_t dataSize = 0x00100000;
constexpr std::uint32_t stackBase = 0x05000000;
constexpr std::uint32_t stackSize = 0x00010000;
constexpr std::uint32_t stackTop = stackBase + 0xF000;

constexpr std::uint32_t junk = 0xDEADBEEF;
constexpr std::uint32_t spawner = dataBase + 0x0000;  // the object at [0x118EBA4]  // what a stand-in game function leaves behind

const int generalRegisters[] = {UC_X86_REG_EAX, UC_X86_REG_EBX, UC_X86_REG_ECX, UC_X86_REG_EDX,
                                UC_X86_REG_ESI, UC_X86_REG_EDI, UC_X86_REG_EBP, UC_X86_REG_ESP};
const char* const registerNames[] = {"eax", "ebx", "ecx", "edx", "esi", "edi", "ebp", "esp"};

struct Registers {
  std::uint32_t value[8] = {};
  std::uint32_t& operator[](int i) { return value[i]; }
  std::uint32_t operator[](int i) const { return value[i]; }
};
enum { eax, ebx, ecx, edx, esi, edi, ebp, esp };

// What a stand-in saw when a routine called it.
struct GameCall {
  std::uint32_t function;
  Registers regs;
  std::uint32_t stackArgs[2];
  std::uint8_t requestFlag;  // the spawn request byte as the call found it
  std::uint8_t spawnerMark;  // the spawner object's byte +0x16 as the call found it
};

// A stand-in game function: `popsBytes` of arguments are removed on return,
// as the real function's own `ret n` would.
struct StandIn {
  std::uint32_t popsBytes;
  std::uint32_t returns;  // eax on return
};

class Emulator {
 public:
  Emulator() {
    EXPECT_EQ(uc_open(UC_ARCH_X86, UC_MODE_32, &uc_), UC_ERR_OK);
    EXPECT_EQ(uc_mem_map(uc_, imageBase, imageSize, UC_PROT_ALL), UC_ERR_OK);
    EXPECT_EQ(uc_mem_map(uc_, dataBase, dataSize, UC_PROT_ALL), UC_ERR_OK);
    EXPECT_EQ(uc_mem_map(uc_, stackBase, stackSize, UC_PROT_ALL), UC_ERR_OK);
    // The routines use SSE; the game runs with it enabled.
    std::uint64_t cr0 = 0, cr4 = 0;
    uc_reg_read(uc_, UC_X86_REG_CR0, &cr0);
    uc_reg_read(uc_, UC_X86_REG_CR4, &cr4);
    cr0 = (cr0 & ~std::uint64_t{0x4}) | 0x2;  // no x87 emulation trap, monitor coprocessor
    cr4 |= 0x600;                              // OSFXSR, OSXMMEXCPT
    uc_reg_write(uc_, UC_X86_REG_CR0, &cr0);
    uc_reg_write(uc_, UC_X86_REG_CR4, &cr4);
    EXPECT_EQ(uc_hook_add(uc_, &hook_, UC_HOOK_CODE, reinterpret_cast<void*>(&onCode), this, 1, 0),
              UC_ERR_OK);
    install();
  }
  ~Emulator() { uc_close(uc_); }
  Emulator(const Emulator&) = delete;
  Emulator& operator=(const Emulator&) = delete;

  void write(std::uint32_t address, const void* data, std::size_t size) {
    ASSERT_EQ(uc_mem_write(uc_, address, data, size), UC_ERR_OK) << std::hex << address;
  }
  template <class T>
  void put(std::uint32_t address, T value) {
    write(address, &value, sizeof value);
  }
  template <class T>
  T get(std::uint32_t address) {
    T value{};
    EXPECT_EQ(uc_mem_read(uc_, address, &value, sizeof value), UC_ERR_OK) << std::hex << address;
    return value;
  }

  void standIn(std::uint32_t address, StandIn behaviour) { standIns_[address] = behaviour; }
  void exitAt(std::uint32_t address) { exits_.insert(address); }

  // Enters at `site` with `regs` and runs until an exit address is reached.
  // Returns false when the routine never got there.
  bool runFrom(std::uint32_t site, const Registers& regs) {
    for (int i = 0; i < 8; ++i) uc_reg_write(uc_, generalRegisters[i], &regs.value[i]);
    exitReached = 0;
    const uc_err err = uc_emu_start(uc_, site, 0, 0, 500);
    EXPECT_EQ(err, UC_ERR_OK) << uc_strerror(err);
    return exitReached != 0;
  }

  std::uint32_t exitReached = 0;
  Registers atExit;
  std::vector<GameCall> calls;

 private:
  // The routines and hooks exactly as testCodeInject writes them.
  void install() {
    const FakeGame game = testing::installedGame();
    for (const RoutinePlacement& p : routinePlacements()) {
      const auto cave = game.peek(p.cave, p.routine.size());
      const auto site = game.peek(p.site, sizeof(PaddedNearJump));
      write(p.cave, cave.data(), cave.size());
      write(p.site, site.data(), site.size());
    }
    const auto slot = game.peek(vehicleIdAddress, 4);
    write(vehicleIdAddress, slot.data(), slot.size());
  }

  Registers readRegisters() {
    Registers regs;
    for (int i = 0; i < 8; ++i) uc_reg_read(uc_, generalRegisters[i], &regs.value[i]);
    return regs;
  }

  static void onCode(uc_engine* uc, std::uint64_t address, std::uint32_t, void* user) {
    auto& self = *static_cast<Emulator*>(user);
    const auto at = static_cast<std::uint32_t>(address);
    if (self.exits_.count(at)) {
      self.exitReached = at;
      self.atExit = self.readRegisters();
      uc_emu_stop(uc);
      return;
    }
    const auto standIn = self.standIns_.find(at);
    if (standIn == self.standIns_.end()) return;
    GameCall call{at, self.readRegisters(), {}};
    const std::uint32_t sp = call.regs[esp];
    const auto returnAddress = self.get<std::uint32_t>(sp);
    call.stackArgs[0] = self.get<std::uint32_t>(sp + 4);
    call.stackArgs[1] = self.get<std::uint32_t>(sp + 8);
    call.requestFlag = self.get<std::uint8_t>(spawnRequestAddress);
    call.spawnerMark = self.get<std::uint8_t>(spawner + 0x16);
    self.calls.push_back(call);
    // A game function may change eax, ecx and edx.
    const std::uint32_t eaxOut = standIn->second.returns;
    const std::uint32_t newSp = sp + 4 + standIn->second.popsBytes;
    uc_reg_write(uc, UC_X86_REG_EAX, &eaxOut);
    uc_reg_write(uc, UC_X86_REG_ECX, &junk);
    uc_reg_write(uc, UC_X86_REG_EDX, &junk);
    uc_reg_write(uc, UC_X86_REG_ESP, &newSp);
    uc_reg_write(uc, UC_X86_REG_EIP, &returnAddress);
  }

  uc_engine* uc_ = nullptr;
  uc_hook hook_{};
  std::map<std::uint32_t, StandIn> standIns_;
  std::set<std::uint32_t> exits_;
};

Registers entryRegisters() {
  Registers regs;
  regs[eax] = 0x11111111;
  regs[ebx] = 0x22222222;
  regs[ecx] = 0x33333333;
  regs[edx] = 0x44444444;
  regs[esi] = 0x55555555;
  regs[edi] = 0x66666666;
  regs[ebp] = 0x77777777;
  regs[esp] = stackTop;
  return regs;
}

// --- injectthis, entered from gameLoop -------------------------------------

constexpr std::uint32_t gameLoopResume = 0x0067DB13;
constexpr std::uint32_t loopRecord = dataBase + 0x1000;  // esi in the game's loop
constexpr std::uint32_t loopValue = 0xCAFEBABE;          // at esi + 0x25C

struct SpawnRoutineTest : ::testing::Test {
  Emulator emu;
  Registers entry = entryRegisters();

  SpawnRoutineTest() {
    emu.standIn(gameSpawnFunction, {8, 1});
    emu.standIn(gameSpawnFinishFunction, {0, 0});
    emu.exitAt(gameLoopResume);
    emu.put<std::uint32_t>(spawnerPointerAddress, spawner);
    emu.put<std::uint32_t>(loopRecord + 0x25C, loopValue);
    entry[esi] = loopRecord;
  }
};

TEST_F(SpawnRoutineTest, APendingRequestIsClearedAndHandedToTheGamesSpawnFunctions) {
  const struct {
    int line;
    std::int32_t kind;
    std::int32_t objectNumber;
  } cases[] = {
      {__LINE__, 1, 0},
      {__LINE__, 0, 6},
      {__LINE__, 0, -5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    emu.calls.clear();
    emu.put<std::uint8_t>(spawnRequestAddress, 1);
    emu.put<std::int32_t>(spawnKindAddress, c.kind);
    emu.put<std::int32_t>(spawnObjectAddress, c.objectNumber);
    emu.put<std::uint8_t>(spawner + 0x16, 0);

    ASSERT_TRUE(emu.runFrom(gameLoop, entry));

    ASSERT_EQ(emu.calls.size(), 2u);
    const GameCall& spawnCall = emu.calls[0];
    EXPECT_EQ(spawnCall.function, gameSpawnFunction);
    EXPECT_EQ(spawnCall.regs[ecx], spawner);
    EXPECT_EQ(static_cast<std::int32_t>(spawnCall.stackArgs[0]), c.kind);
    EXPECT_EQ(static_cast<std::int32_t>(spawnCall.stackArgs[1]), c.objectNumber);
    // Cleared before the game acts, so a request made meanwhile stays pending.
    EXPECT_EQ(spawnCall.requestFlag, 0);
    EXPECT_EQ(spawnCall.spawnerMark, 1);
    EXPECT_EQ(emu.calls[1].function, gameSpawnFinishFunction);
    EXPECT_EQ(emu.calls[1].regs[ecx], spawner);
    EXPECT_EQ(emu.get<std::uint8_t>(spawnRequestAddress), 0);
    EXPECT_EQ(emu.get<std::uint8_t>(spawner + 0x16), 1);

    EXPECT_EQ(emu.exitReached, gameLoopResume);
    EXPECT_EQ(emu.atExit[esp], entry[esp]);
    EXPECT_EQ(emu.atExit[ecx], entry[ecx]);
    EXPECT_EQ(emu.atExit[eax], loopValue);
    for (int r : {ebx, esi, edi, ebp}) EXPECT_EQ(emu.atExit[r], entry[r]) << registerNames[r];
  }
}

TEST_F(SpawnRoutineTest, WithoutARequestOnlyTheOverwrittenLoadHappens) {
  emu.put<std::uint8_t>(spawnRequestAddress, 0);
  emu.put<std::int32_t>(spawnKindAddress, 1);
  emu.put<std::int32_t>(spawnObjectAddress, 7);
  emu.put<std::uint8_t>(spawner + 0x16, 0);

  ASSERT_TRUE(emu.runFrom(gameLoop, entry));

  EXPECT_TRUE(emu.calls.empty());
  EXPECT_EQ(emu.exitReached, gameLoopResume);
  EXPECT_EQ(emu.atExit[eax], loopValue);
  for (int r : {ebx, ecx, edx, esi, edi, ebp, esp})
    EXPECT_EQ(emu.atExit[r], entry[r]) << registerNames[r];
  EXPECT_EQ(emu.get<std::uint8_t>(spawnRequestAddress), 0);
  EXPECT_EQ(emu.get<std::uint8_t>(spawner + 0x16), 0);
  EXPECT_EQ(emu.get<std::int32_t>(spawnObjectAddress), 7);
}

// --- injectthis_end, entered from vehicleOverride ---------------------------

constexpr std::uint32_t overrideResumeZero = 0x007DB0C7;
constexpr std::uint32_t overrideResumeNonZero = 0x007DB0DC;
constexpr std::uint32_t gameVehicleCall = 0x00900000;    // what edx holds at the site
constexpr std::uint32_t gameVehicleCell = dataBase + 0x2000;  // what edi addresses
constexpr std::uint32_t gamesOwnVehicle = 0x0BADCAFE;

TEST(VehicleRoutineTest, ASetSlotReplacesTheGamesVehicleAndIsMarkedEmpty) {
  const struct {
    int line;
    std::uint32_t slot;
    std::uint32_t callReturns;  // eax from the game's call
    std::uint32_t cellAtCall;   // [edi] when the game's call runs
    std::uint32_t slotAfter;
    std::uint32_t resumesAt;
  } cases[] = {
      {__LINE__, 34, 0, 34, 0x000000FF, overrideResumeZero},
      {__LINE__, 34, 1, 34, 0x000000FF, overrideResumeNonZero},
      {__LINE__, 0, 0, 0, 0x000000FF, overrideResumeZero},
      {__LINE__, 0x12345622, 0x100, 0x12345622, 0x123456FF, overrideResumeZero},  // al decides
      {__LINE__, 0x12345622, 0xFFFFFF01, 0x12345622, 0x123456FF, overrideResumeNonZero},
      // A low byte of 0xFF marks the slot empty, whatever the other bytes hold.
      {__LINE__, 255, 0, gamesOwnVehicle, 255, overrideResumeZero},
      {__LINE__, 511, 1, gamesOwnVehicle, 511, overrideResumeNonZero},
      {__LINE__, 0xFFFFFFFF, 0, gamesOwnVehicle, 0xFFFFFFFF, overrideResumeZero},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    Emulator emu;
    emu.standIn(gameVehicleCall, {0, c.callReturns});
    emu.exitAt(overrideResumeZero);
    emu.exitAt(overrideResumeNonZero);
    emu.put<std::uint32_t>(vehicleIdAddress, c.slot);
    emu.put<std::uint32_t>(gameVehicleCell, gamesOwnVehicle);
    Registers entry = entryRegisters();
    entry[edx] = gameVehicleCall;
    entry[edi] = gameVehicleCell;

    ASSERT_TRUE(emu.runFrom(vehicleOverride, entry));

    ASSERT_EQ(emu.calls.size(), 1u);
    EXPECT_EQ(emu.calls[0].regs[ecx], entry[ecx]);  // the game's call sees its own ecx
    EXPECT_EQ(emu.calls[0].regs[esp], entry[esp] - 4);
    EXPECT_EQ(emu.get<std::uint32_t>(gameVehicleCell), c.cellAtCall);
    EXPECT_EQ(emu.get<std::uint32_t>(vehicleIdAddress), c.slotAfter);
    EXPECT_EQ(emu.exitReached, c.resumesAt);
    EXPECT_EQ(emu.atExit[esp], entry[esp]);
    for (int r : {ebx, esi, edi, ebp}) EXPECT_EQ(emu.atExit[r], entry[r]) << registerNames[r];
  }
}

// --- injectthis_end2, entered from spawnOverride ---------------------------

constexpr std::uint32_t spawnResume = 0x0058CA94;
constexpr std::uint32_t firstLink = dataBase + 0x3000;
constexpr std::uint32_t playerBlock = dataBase + 0x8000;
constexpr std::uint32_t playerEntity = dataBase + 0xC000;
constexpr std::uint32_t frame = stackTop + 0x100;  // ebp of the game's running function

TEST(PositionRoutineTest, ThePlayersPositionReplacesTheSpawnPosition) {
  Emulator emu;
  emu.exitAt(spawnResume);
  emu.put<std::uint32_t>(playerStaticPointer, firstLink);
  emu.put<std::uint32_t>(firstLink + chain::playerBlockLink, playerBlock);
  emu.put<std::uint32_t>(playerBlock + player_block::entity, playerEntity);
  emu.put<float>(playerEntity + player_entity::positionX, 1.5f);
  emu.put<float>(playerEntity + player_entity::positionY, -20.25f);
  emu.put<float>(playerEntity + player_entity::positionZ, 300.125f);
  emu.put<float>(playerEntity + player_entity::positionZ + 4, 99.0f);
  emu.put<float>(spawnHeightOffsetAddress, 2.0f);
  for (std::uint32_t offset = 0x28; offset >= 0x18; offset -= 4) emu.put<float>(frame - offset, -7.0f);
  Registers entry = entryRegisters();
  entry[ebp] = frame;

  ASSERT_TRUE(emu.runFrom(spawnOverride, entry));

  EXPECT_EQ(emu.get<float>(frame - 0x24), 1.5f);
  EXPECT_EQ(emu.get<float>(frame - 0x20), -18.25f);
  EXPECT_EQ(emu.get<float>(frame - 0x1C), 300.125f);
  // Only those three floats of the frame change.
  EXPECT_EQ(emu.get<float>(frame - 0x28), -7.0f);
  EXPECT_EQ(emu.get<float>(frame - 0x18), -7.0f);
  EXPECT_TRUE(emu.calls.empty());
  EXPECT_EQ(emu.exitReached, spawnResume);
  EXPECT_EQ(emu.atExit[esp], entry[esp]);
  for (int r : {eax, ebx, ecx, edx, esi, ebp}) EXPECT_EQ(emu.atExit[r], entry[r]) << registerNames[r];
}

}  // namespace
}  // namespace marrowkit
