#include "tools/spawn_text.h"

namespace marrowkit {
namespace {

// White space as the C locale's isspace knows it; bytes of other code pages
// above 0x7F are never white space there.
bool isCSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<std::int32_t> scanPrefixedNumber(std::string_view text, std::string_view prefix) {
  if (!text.starts_with(prefix)) return std::nullopt;
  std::size_t i = prefix.size();
  while (i < text.size() && isCSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  if (i >= text.size() || !isDigit(text[i])) return std::nullopt;
  // Numbers beyond 32 bits wrap modulo 2^32, as the common C runtimes' "%d"
  // leaves them: unsigned arithmetic keeps that free of overflow.
  std::uint32_t magnitude = 0;
  for (; i < text.size() && isDigit(text[i]); ++i)
    magnitude = magnitude * 10u + static_cast<std::uint32_t>(text[i] - '0');
  const std::uint32_t bits = negative ? 0u - magnitude : magnitude;
  return static_cast<std::int32_t>(bits);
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
