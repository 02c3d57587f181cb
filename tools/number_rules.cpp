#include "tools/number_rules.h"

#include <cmath>

#include "tools/float_text.h"

namespace marrowkit {
namespace {

bool isWhite(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

void skipWhite(std::string_view& text) {
  while (!text.empty() && isWhite(text.front())) text.remove_prefix(1);
}

bool take(std::string_view& text, std::string_view token) {
  if (token.empty() || !text.starts_with(token)) return false;
  text.remove_prefix(token.size());
  return true;
}

// Takes a leading sign if there is one; the longer sign wins when one sign
// begins with the other. Returns whether the number is negative.
bool takeSign(std::string_view& text, const NumberFormat& format) {
  const bool positive = !format.positiveSign.empty() && text.starts_with(format.positiveSign);
  const bool negative = !format.negativeSign.empty() && text.starts_with(format.negativeSign);
  if (negative && (!positive || format.negativeSign.size() >= format.positiveSign.size())) {
    text.remove_prefix(format.negativeSign.size());
    return true;
  }
  if (positive) text.remove_prefix(format.positiveSign.size());
  return false;
}

// Writes the plain ASCII form of a number in the user's format.
std::string localise(std::string_view plain, const NumberFormat& format) {
  std::string out;
  for (char c : plain) {
    if (c == '-') {
      out += format.negativeSign;
    } else if (c == '.') {
      out += format.decimalSeparator;
    } else {
      out += c;
    }
  }
  return out;
}

std::string nonFinite(float value) {
  if (std::isnan(value)) return "NaN";
  return value < 0 ? "-Infinity" : "Infinity";
}

// The largest float is below 1e39 and the smallest above 1e-46, so beyond
// these decimal exponents the outcome is known without converting.
constexpr long long overflowExponent = 39;
constexpr long long underflowExponent = -47;
constexpr long long exponentCap = 1'000'000;

}  // namespace

std::optional<std::int32_t> parseInteger(std::string_view text, const NumberFormat& format) {
  skipWhite(text);
  const bool negative = takeSign(text, format);
  if (text.empty() || !isDigit(text.front())) return std::nullopt;

  constexpr std::uint64_t limit = std::uint64_t{1} << 31;  // |INT32_MIN|
  std::uint64_t magnitude = 0;
  while (!text.empty() && isDigit(text.front())) {
    if (magnitude <= limit) magnitude = magnitude * 10 + std::uint64_t(text.front() - '0');
    text.remove_prefix(1);
  }
  skipWhite(text);
  if (!text.empty()) return std::nullopt;

  if (negative) {
    if (magnitude > limit) return std::nullopt;
    return static_cast<std::int32_t>(-static_cast<std::int64_t>(magnitude));
  }
  if (magnitude > limit - 1) return std::nullopt;
  return static_cast<std::int32_t>(magnitude);
}

std::optional<float> parseHeat(std::string_view text, const NumberFormat& format) {
  skipWhite(text);
  const bool negative = takeSign(text, format);

  DecimalNumber number;
  bool anyDigit = false;
  long long integerDigits = 0;
  long long leadingZeros = 0;  // zeros before the first nonzero digit
  bool decimal = false;
  while (!text.empty()) {
    if (isDigit(text.front())) {
      const auto digit = static_cast<std::uint8_t>(text.front() - '0');
      anyDigit = true;
      if (!decimal) ++integerDigits;
      if (number.count == 0 && digit == 0) {
        ++leadingZeros;
      } else if (number.count < DecimalNumber::maxDigits) {
        number.digits[number.count++] = digit;
      } else if (digit != 0) {
        number.droppedNonZero = true;
      }
      text.remove_prefix(1);
    } else if (!decimal && take(text, format.decimalSeparator)) {
      decimal = true;
    } else if (!decimal && anyDigit && take(text, format.groupSeparator)) {
    } else {
      break;
    }
  }
  if (!anyDigit) return std::nullopt;

  long long exponent = 0;
  if (!text.empty() && (text.front() == 'e' || text.front() == 'E')) {
    std::string_view rest = text.substr(1);
    const bool negativeExponent = takeSign(rest, format);
    if (!rest.empty() && isDigit(rest.front())) {
      while (!rest.empty() && isDigit(rest.front())) {
        if (exponent < exponentCap) exponent = exponent * 10 + (rest.front() - '0');
        rest.remove_prefix(1);
      }
      if (negativeExponent) exponent = -exponent;
      text = rest;
    }
    // An 'e' without exponent digits is left in place and rejected below.
  }
  skipWhite(text);
  if (!text.empty()) return std::nullopt;

  const float zero = negative ? -0.0f : 0.0f;
  if (number.count == 0) return zero;

  // d.ddd e scientific, with scientific the power of ten of the first digit.
  number.scientific = integerDigits - leadingZeros - 1 + exponent;
  if (number.scientific >= overflowExponent) return std::nullopt;
  if (number.scientific <= underflowExponent) return zero;

  const std::optional<float> value = roundToFloat(number);
  if (!value) return std::nullopt;
  return negative ? -*value : *value;
}

std::string formatInteger(std::int32_t value, const NumberFormat& format) {
  return localise(std::to_string(value), format);
}

std::string formatFixed(float value, const NumberFormat& format) {
  if (!std::isfinite(value)) return nonFinite(value);
  char buffer[floatTextCapacity];
  std::string_view plain(buffer, writeFixed2(value, buffer));
  // A value that rounds to zero shows no sign: "-0.00" would only puzzle.
  if (plain.starts_with('-') && plain.find_first_of("123456789") == std::string_view::npos) {
    plain.remove_prefix(1);
  }
  return localise(plain, format);
}

std::string formatGeneral(float value, const NumberFormat& format) {
  if (!std::isfinite(value)) return nonFinite(value);
  char buffer[floatTextCapacity];
  return localise(std::string_view(buffer, writeShortest(value, buffer)), format);
}

std::string zeroHeatText(const NumberFormat& format) { return localise("0.0", format); }

}  // namespace marrowkit
