// The user's number format, read from the system's locale by the front end and
// used by the editor's number rules and the read-back.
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
