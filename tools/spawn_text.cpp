#include "tools/spawn_text.h"

#include "tools/scan_decimal.h"

namespace marrowkit {

std::optional<std::int32_t> scanPrefixedNumber(std::string_view text, std::string_view prefix) {
  if (!text.starts_with(prefix)) return std::nullopt;
  return scanDecimal(text.substr(prefix.size()));
}

SpawnRequest parseSpawnText(std::string_view text) {
  constexpr std::int32_t noNumber = -1;
  SpawnRequest request;
  if (const auto n = scanPrefixedNumber(text, "car"); n && *n != noNumber) {
    request.vehicleId = *n;
    return request;
  }
  if (const auto n = scanPrefixedNumber(text, "obj"); n && *n != noNumber) {
    request.kind = 0;
    request.objectNumber = *n;
  }
  return request;
}

}  // namespace marrowkit
