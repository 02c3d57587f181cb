// "{0:X}": upper-case hexadecimal without prefix or leading zeros.
#pragma once

#include <cstdint>
#include <string>

namespace marrowkit {

inline std::string upperHex(std::uint64_t value) {
  static constexpr char digits[] = "0123456789ABCDEF";
  std::string out;
  do {
    out.insert(out.begin(), digits[value & 0xF]);
    value >>= 4;
  } while (value != 0);
  return out;
}

}  // namespace marrowkit
