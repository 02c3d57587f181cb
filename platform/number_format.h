// The user's number format, read from the system's locale by the front end and
// used by the editor's number rules and the read-back.
#pragma once

#include <string>

namespace marrowkit {

// Read once by the front end before the start-up and not changed after; the
// defaults are the invariant culture's. Every token is ANSI text.
struct NumberFormat {
  std::string positiveSign = "+";      // never empty
  std::string negativeSign = "-";      // never empty
  std::string decimalSeparator = ".";  // never empty
  std::string groupSeparator = ",";    // may be empty: no group separator
};

}  // namespace marrowkit
