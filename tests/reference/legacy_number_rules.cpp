// The heat rule and the float formats on the C and C++ libraries' own
// conversions (std::from_chars and strtof, std::to_chars), the reference that the trainer's own
// conversions, the comparison test and the exhaustive comparison tool are
// held to. Nothing here is taken from the trainer's code: the user's signs and
// separators are swapped for the C locale's spelling first (and back after
// formatting), so that the library reads and writes every number, and the
// rule around the number is checked on that spelling.
#include "reference/legacy_number_rules.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

namespace marrowkit::legacy {
namespace {

// The blanks that may stand around a number: what .NET's AllowLeadingWhite
// and AllowTrailingWhite allow, U+0009 to U+000D and U+0020.
constexpr std::string_view blanks = "\t\n\v\f\r ";

std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// The user's tokens in the C spelling: each sign and separator becomes one
// character of its own, and anything that is neither a token, a digit nor an
// exponent mark becomes '?', which no number holds. Where one token begins
// another the longer one is meant; of two equal ones the sign comes before
// the separators and the negative sign before the positive one.
std::string cSpelling(std::string_view text, const NumberFormat& format) {
  struct Token {
    std::string_view text;
    char spelled;
  };
  std::array<Token, 4> tokens = {{{format.negativeSign, '-'},
                                  {format.positiveSign, '+'},
                                  {format.decimalSeparator, '.'},
                                  {format.groupSeparator, ','}}};
  std::stable_sort(tokens.begin(), tokens.end(),
                   [](const Token& a, const Token& b) { return a.text.size() > b.text.size(); });
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const auto token = std::find_if(tokens.begin(), tokens.end(), [&](const Token& t) {
      return !t.text.empty() && text.starts_with(t.text);
    });
    if (token != tokens.end()) {
      out += token->spelled;
      text.remove_prefix(token->text.size());
      continue;
    }
    const char c = text.front();
    out += (c >= '0' && c <= '9') || c == 'e' || c == 'E' ? c : '?';
    text.remove_prefix(1);
  }
  return out;
}

// The heat rule on the C spelling, as the editor's rule states it: a sign,
// digits that may be grouped once the first digit stands, a decimal point
// with more digits, at least one digit in all, and an exponent of its own
// sign and digits. The spelling for strtof without the groups, or nothing.
std::optional<std::string> heatNumber(std::string_view spelled) {
  const auto isDigit = [&](std::size_t i) {
    return i < spelled.size() && spelled[i] >= '0' && spelled[i] <= '9';
  };
  const auto is = [&](std::size_t i, std::string_view any) {
    return i < spelled.size() && any.find(spelled[i]) != std::string_view::npos;
  };
  std::string number;
  number.reserve(spelled.size());
  std::size_t i = 0;
  if (is(i, "+-")) number += spelled[i++];
  bool anyDigit = false;
  if (isDigit(i)) {
    for (; isDigit(i) || is(i, ","); ++i) {
      if (spelled[i] != ',') number += spelled[i];
    }
    anyDigit = true;
  }
  if (is(i, ".")) {
    for (number += spelled[i++]; isDigit(i); ++i) {
      number += spelled[i];
      anyDigit = true;
    }
  }
  if (!anyDigit) return std::nullopt;
  if (is(i, "eE")) {
    std::size_t digits = i + 1;
    if (is(digits, "+-")) ++digits;
    if (!isDigit(digits)) return std::nullopt;
    while (isDigit(digits)) ++digits;
    number.append(spelled.substr(i, digits - i));
    i = digits;
  }
  if (i != spelled.size()) return std::nullopt;
  return number;
}

// .NET's invariant texts for the values that are no number.
std::string nonFinite(float value) {
  if (std::isnan(value)) return "NaN";
  return std::signbit(value) ? "-Infinity" : "Infinity";
}

// The library's C spelling written in the user's format: the minus signs (of
// the number and of an exponent) become the negative sign, the decimal point
// the decimal separator. Right to left, so that each place is still where the
// library put it.
std::string userSpelling(std::string text, const NumberFormat& format) {
  if (const std::size_t exponent = text.find("e-"); exponent != std::string::npos) {
    text.replace(exponent + 1, 1, format.negativeSign);
  }
  if (const std::size_t point = text.find('.'); point != std::string::npos) {
    text.replace(point, 1, format.decimalSeparator);
  }
  if (text.starts_with('-')) text.replace(0, 1, format.negativeSign);
  return text;
}

}  // namespace

std::optional<float> parseHeat(std::string_view text, const NumberFormat& format) {
  const std::optional<std::string> number = heatNumber(cSpelling(trimmed(text), format));
  if (!number) return std::nullopt;
  // from_chars takes no plus sign; strtof, slower, only decides what
  // from_chars leaves out of range: too large is no heat level, too small
  // reads as zero.
  const char* first = number->c_str() + (number->starts_with('+') ? 1 : 0);
  const char* last = number->c_str() + number->size();
  float value = 0;
  const auto [end, error] = std::from_chars(first, last, value);
  if (error == std::errc::result_out_of_range) {
    value = std::strtof(first, nullptr);
    if (std::isinf(value)) return std::nullopt;
    return value;
  }
  if (error != std::errc{} || end != last) return std::nullopt;
  return value;
}

std::string formatFixed(float value, const NumberFormat& format) {
  if (!std::isfinite(value)) return nonFinite(value);
  std::array<char, 64> buffer{};
  const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                     std::chars_format::fixed, 2);
  std::string plain(buffer.data(), written.ptr);
  // A value that rounds to zero shows no sign: "-0.00" would only puzzle.
  if (plain.find_first_not_of("-0.") == std::string::npos && plain.starts_with('-')) plain.erase(0, 1);
  return userSpelling(std::move(plain), format);
}

std::string formatGeneral(float value, const NumberFormat& format) {
  if (!std::isfinite(value)) return nonFinite(value);
  std::array<char, 64> buffer{};
  const auto written =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::general);
  return userSpelling(std::string(buffer.data(), written.ptr), format);
}

}  // namespace marrowkit::legacy
