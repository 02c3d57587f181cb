#include "tools/scan_decimal.h"

namespace marrowkit {
namespace {

// White space as the C locale's isspace knows it; bytes of other code pages
// above 0x7F are never white space there.
bool isCSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<std::int32_t> scanDecimal(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && isCSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  if (i >= text.size() || !isDigit(text[i])) return std::nullopt;
  // Unsigned arithmetic wraps without overflow, at any length.
  std::uint32_t magnitude = 0;
  for (; i < text.size() && isDigit(text[i]); ++i)
    magnitude = magnitude * 10u + static_cast<std::uint32_t>(text[i] - '0');
  const std::uint32_t bits = negative ? 0u - magnitude : magnitude;
  return static_cast<std::int32_t>(bits);
}

}  // namespace marrowkit
