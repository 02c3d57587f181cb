// A decimal integer as the C runtime's "%d" reads one, shared by the two
// readers of such numbers: spawn texts and keypad key names.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace marrowkit {

// White space, an optional sign, then digits; reading stops at the first
// other character. Numbers beyond 32 bits wrap modulo 2^32, as the common C
// runtimes leave them. Nothing when no digit follows the sign.
std::optional<std::int32_t> scanDecimal(std::string_view text);

}  // namespace marrowkit
