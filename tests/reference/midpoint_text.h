// Exact decimal texts of the midpoint between a float and the next larger
// one, and of numbers just below and just above it: the inputs where reading
// a number decides between two floats by the last of many digits. Built with
// a plain base-10^9 big number of its own, independent of the trainer's code.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace marrowkit::reference {

struct MidpointTexts {
  std::string below;  // strictly between the float and the midpoint
  std::string exact;  // the midpoint itself: a tie, read as the even one
  std::string above;  // strictly between the midpoint and the next float
};

// For a positive finite float below the largest one, given by its bits.
inline MidpointTexts midpointTexts(std::uint32_t bits) {
  const std::uint32_t biased = (bits >> 23) & 0xFF;
  std::uint32_t m = bits & 0x7FFFFF;
  int e = -149;  // value = m * 2^e
  if (biased != 0) {
    m |= 0x800000;
    e = static_cast<int>(biased) - 150;
  }
  // midpoint = (2m + 1) * 2^(e - 1)
  std::vector<std::uint32_t> chunks{2 * m + 1};  // base 10^9, lowest first
  auto multiply = [&](std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (auto& c : chunks) {
      const std::uint64_t v = std::uint64_t{c} * factor + carry;
      c = static_cast<std::uint32_t>(v % 1'000'000'000);
      carry = v / 1'000'000'000;
    }
    while (carry != 0) {
      chunks.push_back(static_cast<std::uint32_t>(carry % 1'000'000'000));
      carry /= 1'000'000'000;
    }
  };
  const int twos = e - 1;
  int fractionDigits = 0;
  if (twos >= 0) {
    for (int i = 0; i < twos; ++i) multiply(2);
  } else {
    // * 2^twos = * 5^-twos / 10^-twos
    for (int i = 0; i < -twos; ++i) multiply(5);
    fractionDigits = -twos;
  }
  std::string digits = std::to_string(chunks.back());
  for (std::size_t i = chunks.size() - 1; i-- > 0;) {
    std::string part = std::to_string(chunks[i]);
    digits += std::string(9 - part.size(), '0') + part;
  }

  MidpointTexts texts;
  if (fractionDigits == 0) {
    // An integer, and the floats around it are at least 2 apart.
    std::string less = digits;
    std::size_t i = less.size();
    while (less[--i] == '0') less[i] = '9';
    --less[i];
    texts.below = less + ".5";
    texts.exact = digits;
    texts.above = digits + ".5";
    return texts;
  }
  if (static_cast<int>(digits.size()) <= fractionDigits) {
    digits.insert(0, static_cast<std::size_t>(fractionDigits) - digits.size() + 1, '0');
  }
  digits.insert(digits.size() - static_cast<std::size_t>(fractionDigits), 1, '.');
  // A fraction of an odd number over a power of two ends in 5.
  texts.exact = digits;
  texts.above = digits + "1";
  texts.below = digits.substr(0, digits.size() - 1) + "49";
  return texts;
}

}  // namespace marrowkit::reference
