// The user's number format, as the editor's number rules and the read-back use it.
#pragma once

#include <string>

namespace marrowkit {

struct NumberFormat {
  std::string positiveSign = "+";
  std::string negativeSign = "-";
  std::string decimalSeparator = ".";
  std::string groupSeparator = ",";
};

}  // namespace marrowkit
