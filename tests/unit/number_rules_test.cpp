// The integer and heat rules and the read-back's formats, in the number
// formats of en-US ("." decimal, "," groups), de-DE ("," decimal, "." groups)
// and of five locales where "." is no separator at all.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "support/number_formats.h"
#include "tools/number_rules.h"

namespace marrowkit {
namespace {

const NumberFormat enUS{"+", "-", ".", ","};
const NumberFormat deDE{"+", "-", ",", "."};

struct IntegerAccept {
  int line;
  const NumberFormat* format;
  std::string text;
  std::int32_t value;
};

const std::vector<IntegerAccept> integerAccepts = {
    {__LINE__, &enUS, "0", 0},
    {__LINE__, &enUS, "99999999", 99999999},
    {__LINE__, &enUS, "-5", -5},
    {__LINE__, &enUS, "+5", 5},
    {__LINE__, &enUS, "-0", 0},
    {__LINE__, &enUS, "007", 7},
    {__LINE__, &enUS, " \t42 \r\n", 42},
    {__LINE__, &enUS, "2147483647", 2147483647},
    {__LINE__, &enUS, "-2147483648", INT32_MIN},
    {__LINE__, &enUS, "000000000000000000002147483647", 2147483647},
    {__LINE__, &deDE, "-123", -123},
};

struct Reject {
  int line;
  const NumberFormat* format;
  std::string text;
  const char* why;
};

const std::vector<Reject> integerRejects = {
    {__LINE__, &enUS, "", "no digits"},
    {__LINE__, &enUS, "   ", "white space only"},
    {__LINE__, &enUS, "-", "a sign alone is no number"},
    {__LINE__, &enUS, "+-5", "two signs"},
    {__LINE__, &enUS, "- 5", "white space between sign and digits"},
    {__LINE__, &enUS, "5-", "trailing sign"},
    {__LINE__, &enUS, "1 2", "white space inside"},
    {__LINE__, &enUS, "1.0", "decimal separator"},
    {__LINE__, &enUS, "1,000", "group separator"},
    {__LINE__, &deDE, "1.000", "group separator in de-DE"},
    {__LINE__, &enUS, "12a", "letter"},
    {__LINE__, &enUS, "0x10", "hexadecimal"},
    {__LINE__, &enUS, "1e3", "exponent"},
    {__LINE__, &enUS, "2147483648", "one above the largest"},
    {__LINE__, &enUS, "-2147483649", "one below the smallest"},
    {__LINE__, &enUS, "99999999999999999999999999999999", "far too large"},
    {__LINE__, &enUS, std::string("5\0", 2), "embedded NUL"},
    {__LINE__, &enUS, "\xEF\xBC\x95", "full-width digit"},
};

TEST(NumberRulesTest, IntegerRuleAccepts) {
  for (const auto& c : integerAccepts) {
    SCOPED_TRACE("row at line " + std::to_string(c.line));
    auto value = parseInteger(c.text, *c.format);
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(*value, c.value);
  }
}

TEST(NumberRulesTest, IntegerRuleRejects) {
  for (const auto& c : integerRejects) {
    SCOPED_TRACE("row at line " + std::to_string(c.line) + ": " + c.why);
    EXPECT_FALSE(parseInteger(c.text, *c.format).has_value());
  }
}

struct HeatAccept {
  int line;
  const NumberFormat* format;
  std::string text;
  float value;
};

const std::vector<HeatAccept> heatAccepts = {
    {__LINE__, &enUS, "0", 0.0f},
    {__LINE__, &enUS, "0.0", 0.0f},
    {__LINE__, &enUS, "2.5", 2.5f},
    {__LINE__, &enUS, "-1", -1.0f},
    {__LINE__, &enUS, "+1.25", 1.25f},
    {__LINE__, &enUS, ".5", 0.5f},
    {__LINE__, &enUS, "5.", 5.0f},
    {__LINE__, &enUS, "1,000.5", 1000.5f},
    {__LINE__, &enUS, "1,,0", 10.0f},  // group separators are not checked for placement
    {__LINE__, &enUS, "1e3", 1000.0f},
    {__LINE__, &enUS, "1.5E-2", 0.015f},
    {__LINE__, &enUS, "2e+1", 20.0f},
    {__LINE__, &enUS, "  12.50  ", 12.5f},
    {__LINE__, &enUS, "1e-50", 0.0f},  // too small for a float: zero
    {__LINE__, &enUS, "0e99999999999999999999", 0.0f},
    {__LINE__, &enUS, "340282346638528859811704183484516925440.00", FLT_MAX},
    {__LINE__, &enUS, "3.4028235e38", FLT_MAX},
    {__LINE__, &enUS, "0.000000000000000000000000000000000000000000001", 1e-45f},
    {__LINE__, &enUS, "0.1000000000000000000000000000000000000000000000000000000001", 0.1f},
    {__LINE__, &deDE, "2,5", 2.5f},
    {__LINE__, &deDE, "1.000,5", 1000.5f},
    {__LINE__, &deDE, "12,50", 12.5f},
    {__LINE__, &deDE, "1,5e2", 150.0f},
    {__LINE__, &deDE, "2.5", 25.0f},  // "." groups digits here
};

const std::vector<Reject> heatRejects = {
    {__LINE__, &enUS, "", "no digits"},
    {__LINE__, &enUS, ".", "a decimal separator alone"},
    {__LINE__, &enUS, "-", "a sign alone"},
    {__LINE__, &enUS, "-.", "sign and separator, no digit"},
    {__LINE__, &enUS, "1.2.3", "two decimal separators"},
    {__LINE__, &enUS, ",5", "group separator before any digit"},
    {__LINE__, &enUS, "1.5,0", "group separator after the decimal separator"},
    {__LINE__, &enUS, "1e", "exponent without digits"},
    {__LINE__, &enUS, "1e+", "exponent sign without digits"},
    {__LINE__, &enUS, "e5", "exponent without a number"},
    {__LINE__, &enUS, "1e5.5", "fraction in the exponent"},
    {__LINE__, &enUS, "- 1", "white space after the sign"},
    {__LINE__, &enUS, "1 .5", "white space inside"},
    {__LINE__, &enUS, "0x1p3", "hexadecimal float"},
    {__LINE__, &enUS, "inf", "infinity"},
    {__LINE__, &enUS, "NaN", "not a number"},
    {__LINE__, &enUS, "1e39", "beyond the largest float"},
    {__LINE__, &enUS, "-3.5e38", "beyond the largest float, negative"},
    {__LINE__, &enUS, "3.4028236e38", "rounds to infinity"},
    {__LINE__, &enUS, "1e99999999999999999999999", "huge exponent"},
    {__LINE__, &enUS, std::string(5000, '9'), "huge digit string"},
    {__LINE__, &deDE, "2,5,5", "two decimal separators in de-DE"},
    {__LINE__, &deDE, ".5", "group separator before any digit in de-DE"},
    {__LINE__, &deDE, "1,5.0", "group separator after the decimal separator in de-DE"},
};

TEST(NumberRulesTest, HeatRuleAccepts) {
  for (const auto& c : heatAccepts) {
    SCOPED_TRACE("row at line " + std::to_string(c.line));
    auto value = parseHeat(c.text, *c.format);
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(*value, c.value);
  }
}

TEST(NumberRulesTest, HeatRuleRejects) {
  for (const auto& c : heatRejects) {
    SCOPED_TRACE("row at line " + std::to_string(c.line) + ": " + c.why);
    EXPECT_FALSE(parseHeat(c.text, *c.format).has_value());
  }
}

TEST(NumberRulesTest, NegativeZeroKeepsItsSign) {
  auto value = parseHeat("-0.0", enUS);
  ASSERT_TRUE(value.has_value());
  EXPECT_EQ(*value, 0.0f);
  EXPECT_TRUE(std::signbit(*value));
}

TEST(NumberRulesTest, SignsAndSeparatorsMayBeLongerThanOneByte) {
  // A format whose minus and separators are multi-byte UTF-8 sequences.
  const NumberFormat wide{"\xE2\x81\xBA", "\xE2\x88\x92", "\xD9\xAB", "\xC2\xA0"};
  EXPECT_EQ(parseInteger("\xE2\x88\x92" "12", wide), -12);
  EXPECT_EQ(parseInteger("\xE2\x81\xBA" "12", wide), 12);
  EXPECT_FALSE(parseInteger("-12", wide).has_value());
  EXPECT_EQ(parseHeat("1\xC2\xA0" "000\xD9\xAB" "5", wide), 1000.5f);
  EXPECT_EQ(parseHeat("1e\xE2\x88\x92" "1", wide), 0.1f);
  EXPECT_FALSE(parseHeat("1\xD9", wide).has_value());  // half a separator
  EXPECT_EQ(formatFixed(-2.5f, wide), "\xE2\x88\x92" "2\xD9\xAB" "50");
}

TEST(NumberRulesTest, LongerSignWinsWhenOneBeginsTheOther) {
  const NumberFormat odd{"-", "--", ".", ","};
  EXPECT_EQ(parseInteger("--3", odd), -3);
  EXPECT_EQ(parseInteger("-3", odd), 3);
}

struct FormatCase {
  int line;
  const NumberFormat* format;
  float value;
  std::string fixed;
};

const std::vector<FormatCase> fixedCases = {
    {__LINE__, &enUS, 12.5f, "12.50"},
    {__LINE__, &deDE, 12.5f, "12,50"},
    {__LINE__, &enUS, 0.0f, "0.00"},
    {__LINE__, &enUS, -0.0f, "0.00"},
    {__LINE__, &enUS, -0.001f, "0.00"},  // rounds to zero: no sign
    {__LINE__, &enUS, -1.5f, "-1.50"},
    {__LINE__, &enUS, 2.675f, "2.67"},  // the float lies just below 2.675
    {__LINE__, &enUS, 0.125f, "0.12"},  // exactly half way: to the even hundredth
    {__LINE__, &enUS, 0.375f, "0.38"},
    {__LINE__, &enUS, -0.625f, "-0.62"},
    {__LINE__, &enUS, 0.005f, "0.00"},   // the float lies just below 0.005
    {__LINE__, &enUS, 0.025f, "0.03"},   // and this one just above 0.025
    {__LINE__, &enUS, 1e-45f, "0.00"},
    {__LINE__, &enUS, 16777216.0f, "16777216.00"},
    {__LINE__, &enUS, 1e10f, "10000000000.00"},
    {__LINE__, &enUS, 1234567.0f, "1234567.00"},  // no group separators
    {__LINE__, &deDE, 1234567.0f, "1234567,00"},
    {__LINE__, &enUS, FLT_MAX, "340282346638528859811704183484516925440.00"},
};

TEST(NumberRulesTest, FixedFormatHasTwoDecimals) {
  for (const auto& c : fixedCases) {
    SCOPED_TRACE("row at line " + std::to_string(c.line));
    EXPECT_EQ(formatFixed(c.value, *c.format), c.fixed);
  }
}

struct GeneralCase {
  int line;
  float value;
  std::string text;
};

const std::vector<GeneralCase> generalCases = {
    {__LINE__, 0.0f, "0"},
    {__LINE__, -0.0f, "-0"},
    {__LINE__, 6.0f, "6"},
    {__LINE__, 2.5f, "2.5"},
    {__LINE__, 0.1f, "0.1"},  // not 0.100000001: the shortest text that reads back
    {__LINE__, -1.5f, "-1.5"},
    {__LINE__, 123456.0f, "123456"},
    {__LINE__, 654321.2f, "654321.2"},
    {__LINE__, 999999.94f, "999999.94"},
    {__LINE__, 1e6f, "1e+06"},  // exponent 6: scientific
    {__LINE__, 1234567.0f, "1.234567e+06"},
    {__LINE__, 16777216.0f, "1.6777216e+07"},
    {__LINE__, 123456789.0f, "1.2345679e+08"},  // the float is 123456792
    {__LINE__, 0.0001f, "0.0001"},  // exponent -4: still fixed
    {__LINE__, 0.00012345678f, "0.00012345678"},
    {__LINE__, 1e-5f, "1e-05"},
    {__LINE__, 1.2345e-5f, "1.2345e-05"},
    {__LINE__, 1e16f, "1e+16"},
    {__LINE__, 2.5e10f, "2.5e+10"},
    {__LINE__, FLT_MAX, "3.4028235e+38"},
    {__LINE__, FLT_MIN, "1.1754944e-38"},
    {__LINE__, 1e-45f, "1e-45"},  // the smallest subnormal
    {__LINE__, 3e-45f, "3e-45"},
};

TEST(NumberRulesTest, GeneralFormatIsTheShortestTextThatReadsBack) {
  for (const auto& c : generalCases) {
    SCOPED_TRACE("row at line " + std::to_string(c.line));
    EXPECT_EQ(formatGeneral(c.value, enUS), c.text);
    const auto back = parseHeat(c.text, enUS);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(std::memcmp(&*back, &c.value, sizeof(float)), 0) << "reads back as the same float";
  }
  EXPECT_EQ(formatGeneral(-2.5e-10f, deDE), "-2,5e-10");
}

// The filter must accept whatever the read-back writes into the boxes.
TEST(NumberRulesTest, ReadBackTextsPassTheRules) {
  for (const auto& locale : testing::allLocales()) {
    SCOPED_TRACE(locale.name);
    const NumberFormat* format = &locale.format;
    for (std::int32_t v : {0, 1, -1, 99999999, 123456789, INT32_MAX, INT32_MIN}) {
      SCOPED_TRACE(v);
      EXPECT_EQ(parseInteger(formatInteger(v, *format), *format), v);
    }
    for (float v : {0.0f, 12.5f, -3.25f, 1e-30f, 1e30f, FLT_MAX, -FLT_MAX}) {
      SCOPED_TRACE(v);
      auto back = parseHeat(formatFixed(v, *format), *format);
      ASSERT_TRUE(back.has_value());
      EXPECT_NEAR(*back, v, std::fabs(v) * 1e-6f + 0.005f);
    }
  }
}

// fr-FR, ru-RU, pl-PL, sv-SE and cs-CZ: a comma before the decimals, a
// no-break space between groups, and a "." that no rule takes.
TEST(NumberRulesTest, LocalesWithoutADotSeparator) {
  for (const auto& locale : testing::noDotLocales) {
    SCOPED_TRACE(locale.name);
    const NumberFormat& format = locale.format;
    EXPECT_EQ(parseHeat("2,5", format), 2.5f);
    EXPECT_EQ(parseHeat("1\xA0" "000,5", format), 1000.5f);
    EXPECT_EQ(parseHeat("-0,25", format), -0.25f);
    EXPECT_EQ(parseHeat("0,0", format), 0.0f);
    EXPECT_FALSE(parseHeat("0.0", format).has_value());
    EXPECT_FALSE(parseHeat("2.5", format).has_value());
    EXPECT_FALSE(parseHeat("1,5\xA0" "0", format).has_value()) << "group after the decimals";
    EXPECT_EQ(parseInteger("-123", format), -123);
    EXPECT_FALSE(parseInteger("1\xA0" "000", format).has_value());
    EXPECT_FALSE(parseInteger("1.000", format).has_value());
    EXPECT_EQ(formatFixed(12.5f, format), "12,50");
    EXPECT_EQ(formatFixed(-1234567.0f, format), "-1234567,00");
    EXPECT_EQ(formatInteger(-250, format), "-250");
  }
}

// Anti-Heat and the empty heat box put this zero into the heat box; the heat
// rule of the same locale must read it as zero, or the box keeps its old text.
TEST(NumberRulesTest, ZeroHeatTextIsWrittenInTheUsersFormat) {
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"en-US", "0.0"}, {"de-DE", "0,0"}, {"fr-FR", "0,0"}, {"ru-RU", "0,0"},
      {"pl-PL", "0,0"}, {"sv-SE", "0,0"}, {"cs-CZ", "0,0"},
  };
  const auto locales = testing::allLocales();
  ASSERT_EQ(locales.size(), expected.size());
  for (std::size_t i = 0; i < locales.size(); ++i) {
    SCOPED_TRACE(locales[i].name);
    ASSERT_EQ(locales[i].name, expected[i].first);
    const std::string zero = zeroHeatText(locales[i].format);
    EXPECT_EQ(zero, expected[i].second);
    const auto value = parseHeat(zero, locales[i].format);
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(*value, 0.0f);
    EXPECT_FALSE(std::signbit(*value));
  }
  EXPECT_EQ(zeroHeatText(NumberFormat{"+", "-", "\xD9\xAB", "\xC2\xA0"}), "0\xD9\xAB" "0");
}

TEST(NumberRulesTest, IntegerFormatUsesTheNegativeSign) {
  EXPECT_EQ(formatInteger(-250, enUS), "-250");
  EXPECT_EQ(formatInteger(INT32_MIN, enUS), "-2147483648");
  EXPECT_EQ(formatInteger(-7, NumberFormat{"+", "\xE2\x88\x92", ".", ","}), "\xE2\x88\x92" "7");
}

TEST(NumberRulesTest, NonFiniteHeatIsNotReadBackAsANumber) {
  for (float v : {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                  std::numeric_limits<float>::quiet_NaN()}) {
    EXPECT_FALSE(parseHeat(formatFixed(v, enUS), enUS).has_value());
  }
}

}  // namespace
}  // namespace marrowkit
