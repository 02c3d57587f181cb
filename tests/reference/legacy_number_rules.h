// The heat rule and the read-back's float formats on the C and C++ libraries'
// conversions, written apart from the trainer's code: the reference for the
// trainer's own ones.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/number_format.h"

namespace marrowkit::legacy {

std::optional<float> parseHeat(std::string_view text, const NumberFormat& format);
std::string formatFixed(float value, const NumberFormat& format);
std::string formatGeneral(float value, const NumberFormat& format);

}  // namespace marrowkit::legacy
