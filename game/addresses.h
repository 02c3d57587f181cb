// Every fixed address of the one game build the trainer is made for. Nothing is
// searched for or relocated: the values are used as they stand.
#pragma once

#include "platform/process.h"

namespace marrowkit {

// Pointer cell and code sites.
inline constexpr GameAddress playerStaticPointer = 0x0118EB9C;
inline constexpr GameAddress healthAddress = 0x007250ED;
inline constexpr GameAddress breathAddress = 0x0067DD2B;
inline constexpr GameAddress ammoAddress = 0x00527631;
inline constexpr GameAddress ammoAddress2 = 0x00527547;
inline constexpr GameAddress grenadeAddress = 0x004FBAB7;
inline constexpr GameAddress strongropeAddress = 0x0074CEFD;
inline constexpr GameAddress enemyAddress = 0x005B87C0;
inline constexpr GameAddress overrideAddress = 0x00793CF3;
inline constexpr GameAddress multiropeAddress = 0x0067024C;
inline constexpr GameAddress shotAddress = 0x007D0D4B;
inline constexpr GameAddress aimAddress = 0x006B30C4;
inline constexpr GameAddress heatAddress = 0x0051566B;
inline constexpr GameAddress heatColonelAddress = 0x0076DD79;
inline constexpr GameAddress heatRegionAddress = 0x00853B1E;
inline constexpr GameAddress heatSplosionAddress = 0x0076DF56;
inline constexpr GameAddress extraSplosionAddress = 0x0072A53E;

// Crash-fix sites: each byte becomes a short unconditional jump.
inline constexpr GameAddress mofo1 = 0x00402A45;
inline constexpr GameAddress mofo2 = 0x00402DE5;
inline constexpr GameAddress mofo3 = 0x0040DB25;
inline constexpr GameAddress mofo4 = 0x00410485;
inline constexpr GameAddress mofo5 = 0x00422745;
inline constexpr GameAddress mofo6 = 0x0044DBF5;
inline constexpr GameAddress mofo7 = 0x00451445;
inline constexpr GameAddress mofo8 = 0x00460DB5;
inline constexpr GameAddress mofo9 = 0x004627D5;
inline constexpr GameAddress mofo10 = 0x0048C515;

inline constexpr GameAddress timeAddress = 0x0118FA0C;         // -> time record
inline constexpr GameAddress heatPointerAddress = 0x01190854;  // -> heat record
inline constexpr GameAddress juggernautAddress = 0x00783F3B;

// Hook sites and the caves that receive the injected routines.
inline constexpr GameAddress gameLoop = 0x0067DB0D;
inline constexpr GameAddress codeCave = 0x01196E75;
inline constexpr GameAddress vehicleOverride = 0x007DB0C1;
inline constexpr GameAddress codeCave2 = 0x011FD5C1;
inline constexpr GameAddress spawnOverride = 0x0058CA85;
inline constexpr GameAddress codeCave3 = 0x011FF000;

// The trainer's own data cells inside the game, next to the caves.
inline constexpr GameAddress spawnRequestAddress = 0x01196F00;  // byte: 1 = pending
inline constexpr GameAddress spawnObjectAddress = 0x01196F04;   // int32 object number
inline constexpr GameAddress spawnKindAddress = 0x01196F08;     // int32: 1 vehicle, 0 object
inline constexpr GameAddress vehicleIdAddress = 0x011FE000;     // int32; low byte 0xFF = empty

// Addresses used only inside the injected routines.
inline constexpr GameAddress spawnerPointerAddress = 0x0118EBA4;
inline constexpr GameAddress gameSpawnFunction = 0x00803340;
inline constexpr GameAddress gameSpawnFinishFunction = 0x00729F80;
inline constexpr GameAddress spawnHeightOffsetAddress = 0x00E225B8;

// Offsets in the records reached through pointers.
namespace chain {
inline constexpr GameAddress playerBlockLink = 0x3570;  // first link -> player block
}
namespace player_block {
inline constexpr GameAddress entity = 0x1A4;
inline constexpr GameAddress weaponParts = 0x3E4;
inline constexpr GameAddress armorParts = 0x3E8;
inline constexpr GameAddress vehicleParts = 0x3EC;
inline constexpr GameAddress money = 0x3F0;
inline constexpr GameAddress chaos = 0x3F4;
}  // namespace player_block
namespace player_entity {
inline constexpr GameAddress crosshair1 = 0x04;
inline constexpr GameAddress crosshair2 = 0x05;
inline constexpr GameAddress positionX = 0x44;
inline constexpr GameAddress positionY = 0x48;
inline constexpr GameAddress positionZ = 0x4C;
}  // namespace player_entity
namespace time_record {
inline constexpr GameAddress hour = 0x20;     // float
inline constexpr GameAddress speed = 0x24;    // float: 1.0 normal, 200.0 fast
inline constexpr GameAddress running = 0x28;  // byte: 1 runs, 0 frozen
}  // namespace time_record
namespace heat_record {
inline constexpr GameAddress active = 0x2C;  // byte
inline constexpr GameAddress level = 0x30;   // float
}  // namespace heat_record

}  // namespace marrowkit
