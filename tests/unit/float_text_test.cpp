// The trainer's own float conversions against the libraries' ones that they
// replaced (the legacy rules, written apart from the trainer's code): the same
// texts from formatting and the same float, bit for bit, from reading, over
// edge patterns, a pseudo-random sample of bit patterns, the texts around
// rounding midpoints, short typed texts, and texts in every user's format.
// The tool float_text_exhaustive runs all 2^32.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "reference/legacy_number_rules.h"
#include "reference/midpoint_text.h"
#include "support/number_formats.h"
#include "tools/number_rules.h"

namespace marrowkit {
namespace {

const NumberFormat plain{"+", "-", ".", ","};

std::string hex(std::uint32_t bits) {
  char text[16];
  std::snprintf(text, sizeof text, "%08x", bits);
  return text;
}

// A read's result as "rejected" or the float's bits.
std::string shown(std::optional<float> value) {
  return value ? hex(std::bit_cast<std::uint32_t>(*value)) : "rejected";
}

// Counts, rather than asserts, so that one broken rule reports a few
// examples instead of a flood.
class Comparison {
 public:
  explicit Comparison(const NumberFormat& format = plain) : format_(format) {}

  void pattern(std::uint32_t bits) {
    const float value = std::bit_cast<float>(bits);
    const std::string fixed = legacy::formatFixed(value, format_);
    const std::string general = legacy::formatGeneral(value, format_);
    same("fixed", bits, formatFixed(value, format_), fixed);
    same("shortest", bits, formatGeneral(value, format_), general);
    read(fixed);
    read(general);
  }

  void read(const std::string& text) {
    ++checked_;
    const auto ours = parseHeat(text, format_);
    const auto reference = legacy::parseHeat(text, format_);
    if (ours.has_value() != reference.has_value() ||
        (ours && std::bit_cast<std::uint32_t>(*ours) != std::bit_cast<std::uint32_t>(*reference))) {
      fail("read \"" + text + "\"", shown(ours), shown(reference));
    }
  }

  void expectNoMismatch() const {
    EXPECT_EQ(mismatches_, 0u) << "of " << checked_ << " checks";
    EXPECT_GT(checked_, 0u);
  }

 private:
  void same(const char* what, std::uint32_t bits, const std::string& ours,
            const std::string& reference) {
    ++checked_;
    if (ours != reference) fail(std::string(what) + " of " + hex(bits), ours, reference);
  }
  void fail(const std::string& what, const std::string& ours, const std::string& reference) {
    if (++mismatches_ <= 10) ADD_FAILURE() << what << ": " << ours << ", library: " << reference;
  }

  const NumberFormat& format_;
  std::size_t checked_ = 0;
  std::size_t mismatches_ = 0;
};

std::vector<std::uint32_t> edgePatterns() {
  std::vector<std::uint32_t> bits;
  for (std::uint32_t sign : {0u, 0x80000000u}) {
    // Every binade's first and last two patterns: powers of two, where the
    // lower neighbour is nearer, and the largest values below them.
    for (std::uint32_t exponent = 0; exponent <= 0xFF; ++exponent) {
      for (std::uint32_t m : {0u, 1u, 2u, 0x400000u, 0x7FFFFEu, 0x7FFFFFu}) {
        bits.push_back(sign | exponent << 23 | m);
      }
    }
    // All the smallest subnormals and the whole integers up to 2^24 at the start.
    for (std::uint32_t m = 0; m < 4096; ++m) bits.push_back(sign | m);
    for (int i = 0; i <= 4096; ++i) bits.push_back(sign | std::bit_cast<std::uint32_t>(float(i)));
  }
  // Powers of ten and their neighbours, and values of two decimals whose
  // third lies at a tie (x.xx5) in decimal, where rounding is decided by the
  // float's binary value.
  for (float p = 1e-45f; p < 3e38f; p *= 10) {
    const auto b = std::bit_cast<std::uint32_t>(p);
    for (std::uint32_t d = 0; d < 5; ++d) bits.insert(bits.end(), {b - d, b + d});
  }
  for (int i = 0; i < 20000; ++i) {
    bits.push_back(std::bit_cast<std::uint32_t>(float(i) / 1000.0f + 0.0005f));
    bits.push_back(std::bit_cast<std::uint32_t>(float(i) / 8.0f));  // exact ties: 0.125, 0.375
  }
  return bits;
}

TEST(FloatTextAgainstLibrary, EdgePatterns) {
  Comparison comparison;
  for (std::uint32_t bits : edgePatterns()) comparison.pattern(bits);
  comparison.expectNoMismatch();
}

TEST(FloatTextAgainstLibrary, PseudoRandomPatterns) {
  Comparison comparison;
  std::mt19937 random(20240611);
  for (int i = 0; i < 1'000'000; ++i) comparison.pattern(static_cast<std::uint32_t>(random()));
  comparison.expectNoMismatch();
}

TEST(FloatTextAgainstLibrary, TextsAroundRoundingMidpoints) {
  Comparison comparison;
  std::mt19937 random(7);
  std::vector<std::uint32_t> bits = {0, 1, 0x7FFFFF, 0x800000, 0x3F800000, 0x4B7FFFFF, 0x7F7FFFFE,
                                     0x7F7FFFFF};  // the last: the midpoint above the largest float
  for (int i = 0; i < 20'000; ++i) bits.push_back(static_cast<std::uint32_t>(random()) % 0x7F800000u);
  for (std::uint32_t b : bits) {
    const auto texts = reference::midpointTexts(b);
    comparison.read(texts.below);
    comparison.read(texts.exact);
    comparison.read(texts.above);
  }
  comparison.expectNoMismatch();
}

// The reader's rarest branches, with the floats that exact arithmetic gives:
// ties between two floats decided by a digit far out, digits past the 120
// that are kept (only "some were not zero" counts), zeros dropped past the
// kept digits, the smallest subnormal's half, and the halfway point above
// the largest float, which is beyond it and refused.
TEST(FloatTextReader, DigitsFarOutDecideTiesAndOverflow) {
  const std::string tie = "1.000000059604644775390625";  // 1 + 2^-24, halfway from 1 to the next float
  const std::string halfOfTheSmallest =  // 2^-150 written out
      "0." + std::string(45, '0') +
      "700649232162408535461864791644958065640130970938257885878534141944895541342930300743319094181060791015625";
  const std::string halfwayToInfinity = "340282356779733661637539395458142568448";  // 2^128 - 2^103
  const struct {
    int line;
    std::string text;
    std::optional<std::uint32_t> bits;  // none: refused
  } cases[] = {
      {__LINE__, "16777217", 0x4b800000},  // 2^24 + 1: a tie, to even
      {__LINE__, "16777219", 0x4b800002},
      {__LINE__, "8388608.5", 0x4b000000},
      {__LINE__, "8388609.5", 0x4b000002},
      {__LINE__, "4194304.25", 0x4a800000},
      {__LINE__, tie, 0x3f800000},
      {__LINE__, tie + std::string(120, '0') + "1", 0x3f800001},  // the 1 lies past the kept digits
      {__LINE__, tie + std::string(130, '0'), 0x3f800000},
      {__LINE__, halfOfTheSmallest, 0x00000000},
      {__LINE__, halfOfTheSmallest + std::string(30, '0') + "1", 0x00000001},
      {__LINE__, "8e-46", 0x00000001},
      {__LINE__, halfwayToInfinity, std::nullopt},
      {__LINE__, "340282356779733661637539395458142568447." + std::string(130, '9'), 0x7f7fffff},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "row at line " << c.line);
    const auto value = parseHeat(c.text, plain);
    EXPECT_EQ(shown(value), c.bits ? hex(*c.bits) : "rejected");
  }
}

// What a user can type into the heat box: up to ten characters of digits,
// separators, signs, exponent marks and blanks, mostly numbers.
TEST(FloatTextAgainstLibrary, ShortTypedTexts) {
  Comparison comparison;
  std::mt19937 random(99);
  const std::string often = "0123456789";
  const std::string sometimes = ".,eE+- ";
  for (int i = 0; i < 200'000; ++i) {
    std::string text;
    const auto length = 1 + random() % 10;
    for (std::size_t j = 0; j < length; ++j) {
      text += random() % 4 != 0 ? often[random() % often.size()]
                                : sometimes[random() % sometimes.size()];
    }
    comparison.read(text);
  }
  comparison.expectNoMismatch();
}

// Texts of each format's own signs and separators, blanks of every kind,
// exponent marks and digits, read and written in that format. The reference
// spells the user's format apart from the trainer's code, so here the two
// meet on the rule around the number (signs, blanks, groups), not only on the
// number itself.
TEST(FloatTextAgainstLibrary, TextsInEveryFormat) {
  std::vector<testing::LocaleFormat> formats = testing::allLocales();
  formats.push_back({"one sign begins the other", {"-", "--", ".", ","}});
  formats.push_back({"multi-byte signs and separators", {"\xE2\x81\xBA", "\xE2\x88\x92", "\xD9\xAB", "\xC2\xA0"}});
  formats.push_back({"a space groups the digits", {"+", "-", ",", " "}});
  formats.push_back({"no group separator", {"+", "-", ".", ""}});
  std::mt19937 random(7);
  for (const testing::LocaleFormat& locale : formats) {
    SCOPED_TRACE(locale.name);
    const NumberFormat& f = locale.format;
    const std::vector<std::string> sometimes = {f.positiveSign, f.negativeSign, f.decimalSeparator,
                                                f.groupSeparator, "e", "E", " ", "\t", "\v",
                                                "\r\n", "x", "."};
    Comparison comparison(f);
    for (int i = 0; i < 40'000; ++i) {
      std::string text;
      const auto length = 1 + random() % 10;
      for (std::size_t j = 0; j < length; ++j) {
        text += random() % 3 != 0 ? std::string(1, static_cast<char>('0' + random() % 10))
                                  : sometimes[random() % sometimes.size()];
      }
      comparison.read(text);
    }
    for (std::uint32_t bits : {0x00000001u, 0x3F800000u, 0xC1480000u, 0x7F7FFFFFu, 0x80000000u,
                               0x2EDBE6FFu, 0xB3D6BF95u})
      comparison.pattern(bits);
    comparison.expectNoMismatch();
  }
}

}  // namespace
}  // namespace marrowkit
