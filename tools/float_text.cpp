#include "tools/float_text.h"

#include <algorithm>
#include <array>
#include <bit>

namespace marrowkit {
namespace {

// An unsigned integer of up to 640 bits. The largest met here has about 490:
// a 64-bit quotient times 5^181, the most that reading a number divides by.
class BigUnsigned {
 public:
  explicit BigUnsigned(std::uint64_t value = 0) {
    limbs_[0] = static_cast<std::uint32_t>(value);
    limbs_[1] = static_cast<std::uint32_t>(value >> 32);
    size_ = limbs_[1] != 0 ? 2 : (limbs_[0] != 0 ? 1 : 0);
  }

  bool isZero() const { return size_ == 0; }

  int bitLength() const {
    return size_ == 0 ? 0 : (size_ - 1) * 32 + static_cast<int>(std::bit_width(limbs_[size_ - 1]));
  }

  // *this = *this * factor + addend
  void multiplyAdd(std::uint32_t factor, std::uint32_t addend = 0) {
    std::uint64_t carry = addend;
    for (int i = 0; i < size_; ++i) {
      const std::uint64_t product = std::uint64_t{limbs_[i]} * factor + carry;
      limbs_[i] = static_cast<std::uint32_t>(product);
      carry = product >> 32;
    }
    if (carry != 0) limbs_[size_++] = static_cast<std::uint32_t>(carry);
  }

  void multiplyByPowerOf5(int n) {
    for (; n >= 13; n -= 13) multiplyAdd(fiveTo13);
    multiplyAdd(smallPowerOf5(n));
  }

  void shiftLeft(int bits) {
    if (size_ == 0 || bits == 0) return;
    const int limbShift = bits / 32;
    const int bitShift = bits % 32;
    std::array<std::uint32_t, capacity> shifted{};
    for (int i = 0; i < size_; ++i) {
      const std::uint64_t wide = std::uint64_t{limbs_[i]} << bitShift;
      shifted[i + limbShift] |= static_cast<std::uint32_t>(wide);
      shifted[i + limbShift + 1] |= static_cast<std::uint32_t>(wide >> 32);
    }
    limbs_ = shifted;
    size_ += limbShift + 1;
    trim();
  }

  // *this /= divisor; returns the remainder.
  std::uint32_t divideSmall(std::uint32_t divisor) {
    std::uint64_t remainder = 0;
    for (int i = size_ - 1; i >= 0; --i) {
      const std::uint64_t current = (remainder << 32) | limbs_[i];
      limbs_[i] = static_cast<std::uint32_t>(current / divisor);
      remainder = current % divisor;
    }
    trim();
    return static_cast<std::uint32_t>(remainder);
  }

  // *this = floor(*this / 5^n); returns whether nothing was cut off.
  bool divideByPowerOf5(int n) {
    bool exact = true;
    for (; n >= 13; n -= 13) exact &= divideSmall(fiveTo13) == 0;
    exact &= divideSmall(smallPowerOf5(n)) == 0;
    return exact;
  }

  // The 64 bits from bit `start` upwards.
  std::uint64_t bitsFrom(int start) const {
    std::uint64_t bits = 0;
    for (int i = start / 32; i < size_ && i <= start / 32 + 2; ++i) {
      const int shift = 32 * i - start;
      if (shift < 0) {
        bits |= std::uint64_t{limbs_[i]} >> -shift;
      } else if (shift < 64) {
        bits |= std::uint64_t{limbs_[i]} << shift;
      }
    }
    return bits;
  }

  // Whether any of the lowest `count` bits is set.
  bool anyBitBelow(int count) const {
    for (int i = 0; i < size_ && 32 * i < count; ++i) {
      const int here = count - 32 * i;
      const std::uint32_t mask = here >= 32 ? ~std::uint32_t{0} : (std::uint32_t{1} << here) - 1;
      if ((limbs_[i] & mask) != 0) return true;
    }
    return false;
  }

 private:
  static constexpr int capacity = 20;
  static constexpr std::uint32_t fiveTo13 = 1220703125;  // the largest power of 5 below 2^32

  static std::uint32_t smallPowerOf5(int n) {
    std::uint32_t power = 1;
    for (; n > 0; --n) power *= 5;
    return power;
  }

  void trim() {
    while (size_ > 0 && limbs_[size_ - 1] == 0) --size_;
  }

  std::array<std::uint32_t, capacity> limbs_{};
  int size_ = 0;
};

constexpr int mantissaBits = 23;
constexpr int exponentBias = 127;
constexpr int smallestExponent = -149;  // of the last mantissa bit of a subnormal float
constexpr std::uint32_t mantissaMask = (std::uint32_t{1} << mantissaBits) - 1;

// The float nearest to (q + f) * 2^exponent, where f in [0, 1) is nonzero
// exactly when `inexact`; q must have at least 26 bits when inexact.
// Nothing when the result is beyond the largest float.
std::optional<float> nearestFloat(std::uint64_t q, bool inexact, int exponent) {
  if (q == 0) return 0.0f;
  const int top = static_cast<int>(std::bit_width(q)) - 1 + exponent;
  if (top > exponentBias) return std::nullopt;
  const int lastBit = std::max(top - mantissaBits, smallestExponent);
  const int drop = lastBit - exponent;
  std::uint64_t mantissa = 0;
  if (drop <= 0) {
    mantissa = q << -drop;
  } else if (drop <= 64) {
    const std::uint64_t rest = drop == 64 ? q : q & ((std::uint64_t{1} << drop) - 1);
    mantissa = drop == 64 ? 0 : q >> drop;
    const std::uint64_t half = std::uint64_t{1} << (drop - 1);
    if (rest > half || (rest == half && (inexact || (mantissa & 1) != 0))) ++mantissa;
  }
  // else: below half of the smallest step, so zero

  int lastBitAfter = lastBit;
  if ((mantissa >> (mantissaBits + 1)) != 0) {  // rounded up into the next power of two
    mantissa >>= 1;
    ++lastBitAfter;
  }
  if (mantissa == 0) return 0.0f;
  std::uint32_t bits = static_cast<std::uint32_t>(mantissa);
  if ((mantissa >> mantissaBits) != 0) {
    const int biased = lastBitAfter + mantissaBits + exponentBias;
    if (biased > 2 * exponentBias) return std::nullopt;
    bits = (static_cast<std::uint32_t>(biased) << mantissaBits) | (bits & mantissaMask);
  }
  return std::bit_cast<float>(bits);
}

// floor(log10(2^x)) for |x| up to a few hundred.
int floorLog10Pow2(int x) { return (x * 78913) >> 18; }

// floor(m * 2^twos / 10^tens), which must be below 2^64, and whether it is exact.
std::uint64_t scaledFloor(std::uint32_t m, int twos, int tens, bool& exact) {
  BigUnsigned scaled(m);
  exact = true;
  if (tens <= 0) scaled.multiplyByPowerOf5(-tens);
  const int twosLeft = twos - tens;
  if (twosLeft > 0) scaled.shiftLeft(twosLeft);
  // Floors of floors: dividing by 5^tens and then by 2^-twosLeft cuts off
  // exactly what dividing by the product would.
  if (tens > 0) exact = scaled.divideByPowerOf5(tens);
  const int shiftedOut = twosLeft < 0 ? -twosLeft : 0;
  exact = exact && !scaled.anyBitBelow(shiftedOut);
  return scaled.bitsFrom(shiftedOut);
}

// Writes `value` in decimal; returns the length.
std::size_t writeUnsigned(std::uint64_t value, char* out) {
  char reversed[20];
  std::size_t length = 0;
  do {
    reversed[length++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  for (std::size_t i = 0; i < length; ++i) out[i] = reversed[length - 1 - i];
  return length;
}

std::size_t writeUnsigned(BigUnsigned value, char* out) {
  constexpr std::uint32_t chunk = 1'000'000'000;  // nine digits at a time
  std::uint32_t chunks[8];
  std::size_t count = 0;
  do {
    chunks[count++] = value.divideSmall(chunk);
  } while (!value.isZero());
  std::size_t length = writeUnsigned(chunks[count - 1], out);
  for (std::size_t i = count - 1; i-- > 0;) {
    std::uint32_t part = chunks[i];
    for (int d = 8; d >= 0; --d) {
      out[length + static_cast<std::size_t>(d)] = static_cast<char>('0' + part % 10);
      part /= 10;
    }
    length += 9;
  }
  return length;
}

struct FloatParts {
  bool negative;
  std::uint32_t biasedExponent;
  std::uint32_t fraction;  // the stored mantissa bits
};

FloatParts partsOf(float value) {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  return {(bits >> 31) != 0, (bits >> mantissaBits) & 0xFF, bits & mantissaMask};
}

}  // namespace

std::size_t writeFixed2(float value, char* out) {
  const FloatParts parts = partsOf(value);
  char* p = out;
  if (parts.negative) *p++ = '-';

  // value = m * 2^e exactly; round m * 100 * 2^e half to even.
  std::uint32_t m = parts.fraction;
  int e = smallestExponent;
  if (parts.biasedExponent != 0) {
    m |= std::uint32_t{1} << mantissaBits;
    e = static_cast<int>(parts.biasedExponent) - exponentBias - mantissaBits;
  }
  const std::uint64_t hundredths = std::uint64_t{m} * 100;

  char digits[floatTextCapacity];
  std::size_t length = 0;
  if (e >= 0) {
    BigUnsigned whole(hundredths);
    whole.shiftLeft(e);
    length = writeUnsigned(whole, digits);
  } else {
    const int shift = -e;
    std::uint64_t rounded = 0;
    if (shift < 64) {  // beyond that, hundredths < 2^31 is far below half a step
      rounded = hundredths >> shift;
      const std::uint64_t rest = hundredths & ((std::uint64_t{1} << shift) - 1);
      const std::uint64_t half = std::uint64_t{1} << (shift - 1);
      if (rest > half || (rest == half && (rounded & 1) != 0)) ++rounded;
    }
    length = writeUnsigned(rounded, digits);
  }

  // Two decimals after the point and at least one digit before it.
  const std::size_t width = std::max<std::size_t>(length, 3);
  for (std::size_t i = 0; i < width; ++i) {
    if (i == width - 2) *p++ = '.';
    *p++ = i < width - length ? '0' : digits[i - (width - length)];
  }
  return static_cast<std::size_t>(p - out);
}

std::size_t writeShortest(float value, char* out) {
  const FloatParts parts = partsOf(value);
  char* p = out;
  if (parts.negative) *p++ = '-';
  if (parts.biasedExponent == 0 && parts.fraction == 0) {
    *p++ = '0';
    return static_cast<std::size_t>(p - out);
  }

  // The float is m2 * 2^e2 / 4 with m2 scaled by 4, and every decimal strictly
  // between the midpoints to its neighbours (vm, vp) reads back as it; the
  // midpoints themselves do when m2 is even (ties go to the even float).
  int e2 = 1 - exponentBias - mantissaBits - 2;
  std::uint32_t m2 = parts.fraction;
  if (parts.biasedExponent != 0) {
    e2 = static_cast<int>(parts.biasedExponent) - exponentBias - mantissaBits - 2;
    m2 |= std::uint32_t{1} << mantissaBits;
  }
  const bool acceptBounds = (m2 & 1) == 0;
  const std::uint32_t mv = 4 * m2;
  const std::uint32_t mp = 4 * m2 + 2;
  // Below a power of two the neighbour is half as far away.
  const std::uint32_t mmShift = parts.fraction != 0 || parts.biasedExponent <= 1 ? 1 : 0;
  const std::uint32_t mm = 4 * m2 - 1 - mmShift;

  // Scale so that the three have 15 to 18 digits.
  const int tens = floorLog10Pow2(e2 + static_cast<int>(std::bit_width(mv))) - 16;
  bool vrExact = false;
  bool vpExact = false;
  bool vmExact = false;
  std::uint64_t vr = scaledFloor(mv, e2, tens, vrExact);
  std::uint64_t vp = scaledFloor(mp, e2, tens, vpExact);
  std::uint64_t vm = scaledFloor(mm, e2, tens, vmExact);
  if (!acceptBounds && vpExact) --vp;  // the upper midpoint itself is out
  bool vmIsTrailingZeros = acceptBounds && vmExact;
  bool vrIsTrailingZeros = vrExact;

  // Drop digits while the interval still holds a shorter number.
  int removed = 0;
  std::uint32_t lastRemovedDigit = 0;
  while (vp / 10 > vm / 10) {
    vmIsTrailingZeros &= vm % 10 == 0;
    vrIsTrailingZeros &= lastRemovedDigit == 0;
    lastRemovedDigit = static_cast<std::uint32_t>(vr % 10);
    vr /= 10;
    vp /= 10;
    vm /= 10;
    ++removed;
  }
  if (vmIsTrailingZeros) {  // the lower midpoint itself may be shortened further
    while (vm % 10 == 0) {
      vrIsTrailingZeros &= lastRemovedDigit == 0;
      lastRemovedDigit = static_cast<std::uint32_t>(vr % 10);
      vr /= 10;
      vp /= 10;
      vm /= 10;
      ++removed;
    }
  }
  if (vrIsTrailingZeros && lastRemovedDigit == 5 && vr % 2 == 0) {
    lastRemovedDigit = 4;  // exactly half way: round to even
  }
  const bool roundUp =
      (vr == vm && (!acceptBounds || !vmIsTrailingZeros)) || lastRemovedDigit >= 5;
  const std::uint64_t output = vr + (roundUp ? 1 : 0);

  char digits[20];
  const int length = static_cast<int>(writeUnsigned(output, digits));
  const int exponent = tens + removed + length - 1;  // of the first digit

  if (exponent >= -4 && exponent < 6) {
    if (exponent < 0) {
      *p++ = '0';
      *p++ = '.';
      for (int i = -1; i > exponent; --i) *p++ = '0';
      for (int i = 0; i < length; ++i) *p++ = digits[i];
    } else {
      for (int i = 0; i < std::max(length, exponent + 1); ++i) {
        if (i == exponent + 1) *p++ = '.';
        *p++ = i < length ? digits[i] : '0';
      }
    }
  } else {
    *p++ = digits[0];
    if (length > 1) {
      *p++ = '.';
      for (int i = 1; i < length; ++i) *p++ = digits[i];
    }
    *p++ = 'e';
    *p++ = exponent < 0 ? '-' : '+';
    const int magnitude = exponent < 0 ? -exponent : exponent;
    *p++ = static_cast<char>('0' + magnitude / 10);
    *p++ = static_cast<char>('0' + magnitude % 10);
  }
  return static_cast<std::size_t>(p - out);
}

std::optional<float> roundToFloat(const DecimalNumber& number) {
  if (number.count == 0) return 0.0f;
  BigUnsigned digits;
  std::size_t i = 0;
  while (i < number.count) {  // nine digits at a time
    std::uint32_t chunk = 0;
    std::uint32_t scale = 1;
    for (; i < number.count && scale < 1'000'000'000; ++i, scale *= 10) {
      chunk = chunk * 10 + number.digits[i];
    }
    digits.multiplyAdd(scale, chunk);
  }
  int tens = static_cast<int>(number.scientific) - static_cast<int>(number.count - 1);
  if (number.droppedNonZero) {
    // Any digit past the kept ones lies strictly between the same neighbours.
    digits.multiplyAdd(10, 1);
    --tens;
  }

  // digits * 10^tens = digits * 5^tens * 2^tens
  int twos = tens;
  bool exact = true;
  if (tens >= 0) {
    digits.multiplyByPowerOf5(tens);
  } else {
    // Enough bits first that the quotient keeps 64 of them: 5^n < 2^(7n/3).
    const int shift = std::max(64 + (7 * -tens) / 3 + 1 - digits.bitLength(), 0);
    digits.shiftLeft(shift);
    twos -= shift;
    exact = digits.divideByPowerOf5(-tens);
  }
  const int below = std::max(digits.bitLength() - 64, 0);
  return nearestFloat(digits.bitsFrom(below), !exact || digits.anyBitBelow(below), twos + below);
}

}  // namespace marrowkit
