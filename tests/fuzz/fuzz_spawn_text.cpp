// Spawn box texts ("car34", "obj01") against the C library's own "car%d" and
// "obj%d" scan wherever that scan is defined, that is for numbers that fit 32
// bits; numbers past that must still give a request of one of the three shapes.
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "tools/spawn_text.h"

namespace {

using marrowkit::SpawnRequest;
using marrowkit::fuzz::escaped;

// What "prefix%d" matches, with whether its number fits a signed 32-bit integer.
struct Scan {
  bool matched = false;
  bool fits = false;
  std::int32_t value = 0;
};

Scan scanWithTheCLibrary(const char* text, const char* prefix) {
  Scan scan;
  const std::size_t prefixLength = std::strlen(prefix);
  if (std::strncmp(text, prefix, prefixLength) != 0) return scan;
  const char* number = text + prefixLength;
  // strtoll tells whether the digits fit; sscanf gives the value "%d" reads.
  char* end = nullptr;
  errno = 0;
  const long long wide = std::strtoll(number, &end, 10);
  const bool digitsFollow = [&] {
    const char* p = number;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
    if (*p == '+' || *p == '-') ++p;
    return *p >= '0' && *p <= '9';
  }();
  if (!digitsFollow) return scan;
  scan.matched = true;
  scan.fits = errno == 0 && wide >= INT32_MIN && wide <= INT32_MAX;
  if (scan.fits) {
    int value = 0;
    char format[8];
    std::snprintf(format, sizeof format, "%s%%d", prefix);
    FUZZ_CHECK(std::sscanf(text, format, &value) == 1, escaped(text));
    scan.value = value;
  }
  return scan;
}

void checkShape(const SpawnRequest& r, std::string_view text) {
  const bool vehicle = r.kind == 1 && r.objectNumber == 0;
  const bool object = r.kind == 0 && r.vehicleId == -1;
  FUZZ_CHECK(vehicle || object, escaped(text));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view raw(reinterpret_cast<const char*>(data), size);
  // Whatever the bytes, the request has one of the three shapes.
  checkShape(marrowkit::parseSpawnText(raw), raw);

  // A box holds a C string: its text ends at the first NUL.
  const std::string text(raw.substr(0, raw.find('\0')));
  const SpawnRequest got = marrowkit::parseSpawnText(text);
  checkShape(got, text);

  const Scan car = scanWithTheCLibrary(text.c_str(), "car");
  const Scan obj = scanWithTheCLibrary(text.c_str(), "obj");
  const std::string detail = escaped(text) + " gave vehicle " + std::to_string(got.vehicleId) + " kind " +
                             std::to_string(got.kind) + " object " + std::to_string(got.objectNumber);
  if (car.matched && car.fits) {
    if (car.value != -1) {
      FUZZ_CHECK(got.kind == 1 && got.vehicleId == car.value, detail);
    } else {
      FUZZ_CHECK(got.kind == 1 && got.vehicleId == -1, detail);  // -1 is the marker of no vehicle
    }
  } else if (car.matched) {
    FUZZ_CHECK(got.kind == 1, detail);  // some 32-bit vehicle id, or none when it wraps to -1
  } else if (obj.matched && obj.fits) {
    if (obj.value != -1) {
      FUZZ_CHECK(got.kind == 0 && got.objectNumber == obj.value, detail);
    } else {
      FUZZ_CHECK(got.kind == 1 && got.vehicleId == -1, detail);
    }
  } else if (!obj.matched) {
    FUZZ_CHECK(got.kind == 1 && got.vehicleId == -1 && got.objectNumber == 0, detail);
  }
  return 0;
}
