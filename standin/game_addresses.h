// The game's fixed addresses and record offsets as the stand-in owns them.
//
// Written down here on their own, not taken from the trainer's headers: the
// stand-in and the end-to-end tests that read it check the trainer against
// the game's layout, so a slip in the trainer's address map shows as a
// failure instead of being echoed back.
#pragma once

#include <cstdint>

namespace jc2 {

using Address = std::uint32_t;

// Cells that point to game records.
inline constexpr Address playerStaticPointer = 0x0118EB9C;  // -> first link of the player chain
inline constexpr Address timeAddress = 0x0118FA0C;          // -> time record
inline constexpr Address heatPointerAddress = 0x01190854;   // -> heat record
inline constexpr Address spawnerPointerAddress = 0x0118EBA4;  // -> object the spawn functions run on

// Code sites of the trainer's patches.
inline constexpr Address healthAddress = 0x007250ED;
inline constexpr Address breathAddress = 0x0067DD2B;
inline constexpr Address ammoAddress = 0x00527631;
inline constexpr Address ammoAddress2 = 0x00527547;
inline constexpr Address grenadeAddress = 0x004FBAB7;
inline constexpr Address strongropeAddress = 0x0074CEFD;
inline constexpr Address enemyAddress = 0x005B87C0;
inline constexpr Address overrideAddress = 0x00793CF3;
inline constexpr Address multiropeAddress = 0x0067024C;
inline constexpr Address shotAddress = 0x007D0D4B;
inline constexpr Address aimAddress = 0x006B30C4;
inline constexpr Address heatAddress = 0x0051566B;
inline constexpr Address heatColonelAddress = 0x0076DD79;
inline constexpr Address heatRegionAddress = 0x00853B1E;
inline constexpr Address heatSplosionAddress = 0x0076DF56;
inline constexpr Address extraSplosionAddress = 0x0072A53E;
inline constexpr Address juggernautAddress = 0x00783F3B;

// The ten crash-fix sites.
inline constexpr Address mofo1 = 0x00402A45;
inline constexpr Address mofo2 = 0x00402DE5;
inline constexpr Address mofo3 = 0x0040DB25;
inline constexpr Address mofo4 = 0x00410485;
inline constexpr Address mofo5 = 0x00422745;
inline constexpr Address mofo6 = 0x0044DBF5;
inline constexpr Address mofo7 = 0x00451445;
inline constexpr Address mofo8 = 0x00460DB5;
inline constexpr Address mofo9 = 0x004627D5;
inline constexpr Address mofo10 = 0x0048C515;

// Hook sites and the free areas that receive the trainer's routines.
inline constexpr Address gameLoop = 0x0067DB0D;
inline constexpr Address codeCave = 0x01196E75;
inline constexpr Address vehicleOverride = 0x007DB0C1;
inline constexpr Address codeCave2 = 0x011FD5C1;
inline constexpr Address spawnOverride = 0x0058CA85;
inline constexpr Address codeCave3 = 0x011FF000;

// Where the routines resume the game's code.
inline constexpr Address gameLoopResume = 0x0067DB13;
inline constexpr Address vehicleRefusedResume = 0x007DB0C7;
inline constexpr Address vehicleAcceptedResume = 0x007DB0DC;
inline constexpr Address spawnPositionResume = 0x0058CA94;

// The spawn request cells next to the caves.
inline constexpr Address spawnRequestAddress = 0x01196F00;  // byte, 1: pending
inline constexpr Address spawnObjectAddress = 0x01196F04;   // int32
inline constexpr Address spawnKindAddress = 0x01196F08;     // int32: 1 vehicle, 0 object
inline constexpr Address vehicleIdAddress = 0x011FE000;     // int32; low byte 0xFF: empty

// The game's spawn functions and the height the spawn position is raised by.
inline constexpr Address gameSpawnFunction = 0x00803340;
inline constexpr Address gameSpawnFinishFunction = 0x00729F80;
inline constexpr Address spawnHeightOffsetAddress = 0x00E225B8;  // float

namespace chain {
inline constexpr Address playerBlockLink = 0x3570;  // in the first link's object
}
namespace player_block {
inline constexpr Address entity = 0x1A4;
inline constexpr Address weaponParts = 0x3E4;
inline constexpr Address armorParts = 0x3E8;
inline constexpr Address vehicleParts = 0x3EC;
inline constexpr Address money = 0x3F0;
inline constexpr Address chaos = 0x3F4;
}  // namespace player_block
namespace player_entity {
inline constexpr Address crosshair1 = 0x04;
inline constexpr Address crosshair2 = 0x05;
inline constexpr Address positionX = 0x44;
inline constexpr Address positionY = 0x48;
inline constexpr Address positionZ = 0x4C;
}  // namespace player_entity
namespace time_record {
inline constexpr Address hour = 0x20;     // float
inline constexpr Address speed = 0x24;    // float
inline constexpr Address running = 0x28;  // byte
}  // namespace time_record
namespace heat_record {
inline constexpr Address active = 0x2C;  // byte
inline constexpr Address level = 0x30;   // float
}  // namespace heat_record
namespace spawner {
inline constexpr Address flag = 0x16;  // byte the first routine sets to 1
}

}  // namespace jc2
