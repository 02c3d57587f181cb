// The editor's two number rules in the number formats of several locales:
// every text is read as the C library reads the same number written plainly,
// and every value the read-back formats is written as the C++ library writes
// it and reads back, by the library too, as the value it came from.
//
// Input: one byte picks the number format, four bytes are the bits of a value
// as the game might hold it, the rest is a text as a user might type it.
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "reference/legacy_number_rules.h"
#include "tools/number_rules.h"

namespace {

using marrowkit::NumberFormat;
using marrowkit::fuzz::escaped;

// Signs and separators as Windows gives them in the ANSI code page, and two
// formats with separators of several bytes, as a multi-byte code page has them.
const NumberFormat formats[] = {
    {"+", "-", ".", ","},                      // en-US
    {"+", "-", ",", "."},                      // de-DE
    {"+", "-", ",", "\xA0"},                   // fr-FR, ru-RU, pl-PL, cs-CZ: no-break space
    {"+", "-", ",", " "},                      // a plain blank as the group separator
    {"+", "-", ".", "'"},                      // de-CH
    {"+", "-", ",", ""},                       // no group separator
    {"+", "\xE2\x88\x92", ",", "\xE2\x80\xAF"},  // minus sign and narrow no-break space in UTF-8
    {"+", "--", "\xC2\xB7", ","},              // a two-character sign, a two-byte decimal separator
};
constexpr std::size_t formatCount = sizeof formats / sizeof formats[0];

bool isWhite(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool takeToken(std::string_view& s, const std::string& token) {
  if (token.empty() || s.substr(0, token.size()) != token) return false;
  s.remove_prefix(token.size());
  return true;
}

// A leading sign, the longer one first when one begins with the other.
bool takeSign(std::string_view& s, const NumberFormat& f, bool& negative) {
  const bool negativeFirst = f.negativeSign.size() >= f.positiveSign.size();
  const std::string& first = negativeFirst ? f.negativeSign : f.positiveSign;
  const std::string& second = negativeFirst ? f.positiveSign : f.negativeSign;
  if (takeToken(s, first)) {
    negative = negativeFirst;
    return true;
  }
  if (takeToken(s, second)) {
    negative = !negativeFirst;
    return true;
  }
  return false;
}

void trimWhite(std::string_view& s) {
  while (!s.empty() && isWhite(s.front())) s.remove_prefix(1);
  while (!s.empty() && isWhite(s.back())) s.remove_suffix(1);
}

// The integer rule, with the value from strtoll on the plain digits.
std::optional<std::int32_t> referenceInteger(std::string_view s, const NumberFormat& f) {
  trimWhite(s);
  bool negative = false;
  takeSign(s, f, negative);
  if (s.empty()) return std::nullopt;
  for (char c : s)
    if (!isDigit(c)) return std::nullopt;
  const std::string plain = (negative ? "-" : "") + std::string(s);
  errno = 0;
  const long long value = std::strtoll(plain.c_str(), nullptr, 10);
  if (errno == ERANGE || value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

// The heat rule, rewritten into the plain form that strtof reads: digits,
// '.', an exponent.
std::optional<float> referenceHeat(std::string_view s, const NumberFormat& f) {
  trimWhite(s);
  bool negative = false;
  takeSign(s, f, negative);
  std::string plain = negative ? "-" : "";
  bool digits = false;
  bool decimal = false;
  while (!s.empty()) {
    if (isDigit(s.front())) {
      plain += s.front();
      digits = true;
      s.remove_prefix(1);
    } else if (!decimal && takeToken(s, f.decimalSeparator)) {
      plain += '.';
      decimal = true;
    } else if (!decimal && digits && takeToken(s, f.groupSeparator)) {
    } else {
      break;
    }
  }
  if (!digits) return std::nullopt;
  if (!s.empty() && (s.front() == 'e' || s.front() == 'E')) {
    std::string_view exponent = s.substr(1);
    bool negativeExponent = false;
    takeSign(exponent, f, negativeExponent);
    if (!exponent.empty() && isDigit(exponent.front())) {
      plain += negativeExponent ? "e-" : "e";
      while (!exponent.empty() && isDigit(exponent.front())) {
        plain += exponent.front();
        exponent.remove_prefix(1);
      }
      s = exponent;
    }
  }
  if (!s.empty()) return std::nullopt;
  errno = 0;
  const float value = std::strtof(plain.c_str(), nullptr);
  if (errno == ERANGE && std::isinf(value)) return std::nullopt;  // too large for a float
  return value;
}

bool sameFloat(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

std::string show(std::optional<float> v) { return v ? std::to_string(*v) : "rejected"; }
std::string show(std::optional<std::int32_t> v) { return v ? std::to_string(*v) : "rejected"; }

// The plain ASCII form of a text the formatter wrote in format f.
std::string plainOf(std::string text, const NumberFormat& f) {
  std::string out;
  std::string_view s = text;
  while (!s.empty()) {
    if (takeToken(s, f.negativeSign)) {
      out += '-';
    } else if (takeToken(s, f.decimalSeparator)) {
      out += '.';
    } else {
      out += s.front();
      s.remove_prefix(1);
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace marrowkit;
  if (size < 5) return 0;
  const NumberFormat& f = formats[data[0] % formatCount];
  std::uint32_t bits = 0;
  std::memcpy(&bits, data + 1, sizeof bits);
  const std::string_view text(reinterpret_cast<const char*>(data + 5), size - 5);
  const std::string where = " in format " + std::to_string(data[0] % formatCount) + ": ";

  // Typed texts.
  const auto integer = parseInteger(text, f);
  const auto expectedInteger = referenceInteger(text, f);
  FUZZ_CHECK(integer == expectedInteger, where + escaped(text) + " read as " + show(integer) +
                                             ", expected " + show(expectedInteger));
  const auto heat = parseHeat(text, f);
  const auto expectedHeat = referenceHeat(text, f);
  FUZZ_CHECK(heat.has_value() == expectedHeat.has_value() &&
                 (!heat || sameFloat(*heat, *expectedHeat)),
             where + escaped(text) + " read as " + show(heat) + ", expected " + show(expectedHeat));
  if (heat) FUZZ_CHECK(std::isfinite(*heat), where + escaped(text));

  // Values from the game: what the read-back writes into a box reads back.
  const auto number = static_cast<std::int32_t>(bits);
  const std::string integerText = formatInteger(number, f);
  FUZZ_CHECK(parseInteger(integerText, f) == number, where + escaped(integerText));

  float value = 0;
  std::memcpy(&value, &bits, sizeof value);
  if (std::isfinite(value)) {
    const std::string fixed = formatFixed(value, f);
    const auto fixedRead = parseHeat(fixed, f);
    FUZZ_CHECK(fixedRead.has_value(), where + escaped(fixed) + " from " + std::to_string(value));
    const std::string libraryFixed = legacy::formatFixed(value, f);
    FUZZ_CHECK(fixed == libraryFixed, where + escaped(fixed) + ", the library writes " + escaped(libraryFixed));
    // Two decimals: the text reads as the float nearest to what it says.
    const std::string plain = plainOf(fixed, f);
    const float nearest = std::strtof(plain.c_str(), nullptr);
    FUZZ_CHECK(sameFloat(*fixedRead, nearest) || (*fixedRead == 0 && nearest == 0),
               where + escaped(fixed) + " read as " + show(fixedRead));
    FUZZ_CHECK(plain.find_first_not_of("-.0123456789") == std::string::npos, where + escaped(fixed));
    const std::size_t point = plain.find('.');
    FUZZ_CHECK(point != std::string::npos && plain.size() - point == 3, where + escaped(fixed));

    // The shortest form is the library's, and reads back to the very same
    // float, by the program's reader and by strtof alike.
    const std::string general = formatGeneral(value, f);
    const std::string libraryGeneral = legacy::formatGeneral(value, f);
    FUZZ_CHECK(general == libraryGeneral, where + escaped(general) + ", the library writes " + escaped(libraryGeneral));
    const auto generalRead = parseHeat(general, f);
    FUZZ_CHECK(generalRead && sameFloat(*generalRead, value),
               where + escaped(general) + " read as " + show(generalRead) + " from " + std::to_string(value));
    const auto generalByLibrary = referenceHeat(general, f);
    FUZZ_CHECK(generalByLibrary && sameFloat(*generalByLibrary, value),
               where + escaped(general) + " read by strtof as " + show(generalByLibrary));
  }
  return 0;
}
