// The two rules that read the editor's boxes, and the formats the read-back
// writes into them, all in the user's number format so that every text the
// read-back produces passes the rules.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/number_format.h"

namespace marrowkit {

// White space, an optional sign, decimal digits, white space; the value must
// fit a signed 32-bit integer.
std::optional<std::int32_t> parseInteger(std::string_view text, const NumberFormat& format);

// White space, an optional sign, digits with an optional decimal separator
// (group separators allowed between the first digit and the decimal
// separator), an optional exponent, white space; the value must fit a finite
// float. Values too small for a float read as zero.
std::optional<float> parseHeat(std::string_view text, const NumberFormat& format);

// "{0:D}": plain decimal, the format's negative sign when negative.
std::string formatInteger(std::int32_t value, const NumberFormat& format);

// "{0:F}": fixed point with two decimals, the format's decimal separator and
// negative sign, no group separators.
std::string formatFixed(float value, const NumberFormat& format);

// A float in its shortest general form: whole numbers print without a fraction.
std::string formatGeneral(float value, const NumberFormat& format);

// The zero that Anti-Heat and an empty heat box put into the heat box: "0.0"
// written with the format's decimal separator, so that the heat rule reads it.
std::string zeroHeatText(const NumberFormat& format);

}  // namespace marrowkit
