// Property checks for the fuzz targets: a broken property prints what was
// expected and aborts, which libFuzzer reports as a crash with the input.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace marrowkit::fuzz {

[[noreturn]] inline void propertyFailed(const char* file, int line, const char* what,
                                        const std::string& detail) {
  std::fprintf(stderr, "%s:%d: property does not hold: %s\n%s\n", file, line, what, detail.c_str());
  std::fflush(stderr);
  std::abort();
}

// Bytes as C escapes, so that a report shows exactly what went in.
inline std::string escaped(std::string_view bytes) {
  std::string out = "\"";
  for (unsigned char c : bytes) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  return out + "\"";
}

}  // namespace marrowkit::fuzz

#define FUZZ_CHECK(condition, detail)                                                     \
  do {                                                                                     \
    if (!(condition)) ::marrowkit::fuzz::propertyFailed(__FILE__, __LINE__, #condition, (detail)); \
  } while (0)
