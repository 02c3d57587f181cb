// Exact conversions between single-precision floats and decimal text: the two
// forms the trainer writes and the correctly rounded reading of a typed number.
// Written out here because the C++ library's floating-point conversions pull
// in a large share of the executable for these three small jobs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace marrowkit {

// Room for every text the writers produce: a sign, 39 integer digits, the
// point and two decimals (the largest float), with margin.
inline constexpr std::size_t floatTextCapacity = 48;

// A finite float in fixed point with exactly two decimals, its exact value
// rounded half to even: "-" for negative (also "-0.00"), "." as the point.
// Writes no terminator; returns the length.
std::size_t writeFixed2(float value, char* out);

// A finite float in the shortest form that reads back as the same float
// (the closest such when several have that length): fixed point when the
// decimal exponent is -4 to 5 ("0.0001", "123456", "2.5"), otherwise
// scientific with a signed exponent of at least two digits ("1e+06",
// "1.2345e-05"). Writes no terminator; returns the length.
std::size_t writeShortest(float value, char* out);

// A decimal number d1.d2d3... x 10^scientific, as read from text, with d1
// not zero. A float's rounding midpoints have at most 113 significant
// digits, so digits past `maxDigits` only matter as "some were not zero".
struct DecimalNumber {
  static constexpr std::size_t maxDigits = 120;
  std::uint8_t digits[maxDigits];  // values 0 to 9
  std::size_t count = 0;
  bool droppedNonZero = false;  // a nonzero digit followed the kept ones
  long long scientific = 0;
};

// The float nearest to the number (ties to the even float; below the
// smallest float it is zero), or nothing when that is beyond the largest
// float. `scientific` must lie within -60 to 60: the caller settles the far
// cases without converting.
std::optional<float> roundToFloat(const DecimalNumber& number);

}  // namespace marrowkit
