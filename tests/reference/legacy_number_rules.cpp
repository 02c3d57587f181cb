// The heat rule and the float formats as they were written on the C++
// library's floating-point conversions (std::from_chars, std::to_chars). The
// trainer now has conversions of its own; these stay as the reference that
// the comparison test and the exhaustive comparison tool hold them to.
#include "reference/legacy_number_rules.h"

#include <array>
#include <charconv>
#include <cmath>
#include <system_error>

namespace marrowkit::legacy {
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

std::optional<float> parseHeat(std::string_view text, const NumberFormat& format) {
  skipWhite(text);
  const bool negative = takeSign(text, format);

  std::string digits;
  long long integerDigits = 0;
  bool decimal = false;
  while (!text.empty()) {
    if (isDigit(text.front())) {
      digits += text.front();
      if (!decimal) ++integerDigits;
      text.remove_prefix(1);
    } else if (!decimal && take(text, format.decimalSeparator)) {
      decimal = true;
    } else if (!decimal && !digits.empty() && take(text, format.groupSeparator)) {
    } else {
      break;
    }
  }
  if (digits.empty()) return std::nullopt;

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
  const std::size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return zero;

  // d.ddd e scientific, with scientific the power of ten of the first digit.
  const long long scientific = integerDigits - static_cast<long long>(first) - 1 + exponent;
  if (scientific >= overflowExponent) return std::nullopt;
  if (scientific <= underflowExponent) return zero;

  std::string normal(1, digits[first]);
  normal += '.';
  normal.append(digits, first + 1);
  normal += 'e';
  normal += std::to_string(scientific);

  float value = 0;
  const auto [end, error] = std::from_chars(normal.data(), normal.data() + normal.size(), value);
  if (error == std::errc::result_out_of_range) {
    if (scientific >= 0) return std::nullopt;
    return zero;
  }
  if (error != std::errc{} || end != normal.data() + normal.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return negative ? -value : value;
}

std::string formatFixed(float value, const NumberFormat& format) {
  if (!std::isfinite(value)) return nonFinite(value);
  std::array<char, 64> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                    std::chars_format::fixed, 2);
  std::string_view plain(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data()));
  // A value that rounds to zero shows no sign: "-0.00" would only puzzle.
  if (plain.starts_with('-') && plain.find_first_of("123456789") == std::string_view::npos) {
    plain.remove_prefix(1);
  }
  return localise(plain, format);
}

std::string formatGeneral(float value, const NumberFormat& format) {
  if (!std::isfinite(value)) return nonFinite(value);
  std::array<char, 64> buffer{};
  const auto result =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::general);
  return localise(std::string_view(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data())),
                  format);
}

}  // namespace marrowkit::legacy
