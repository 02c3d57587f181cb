// Reading a spawn box's text ("car34", "obj01") into the values of a spawn
// request.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace marrowkit {

struct SpawnRequest {
  std::int32_t vehicleId = -1;  // all bytes 0xFF: no vehicle id, the slot reads empty
  std::int32_t kind = 1;        // 1 vehicle, 0 object
  std::int32_t objectNumber = 0;
};

// Reads `prefix` at the very start of `text` followed by a number as the C
// library's "%d" reads it; nullopt when there is no number.
std::optional<std::int32_t> scanPrefixedNumber(std::string_view text, std::string_view prefix);

// "car" n gives a vehicle, "obj" n an object; n = -1 counts as no number, and
// a text that names neither gives the request's defaults.
SpawnRequest parseSpawnText(std::string_view text);

}  // namespace marrowkit
