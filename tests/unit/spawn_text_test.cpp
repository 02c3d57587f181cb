/*
 * Two tables of texts go through parseSpawnText, and the three numbers of the returned
 * SpawnRequest are checked. An accepted text starting with car gives kind 1 and a vehicle id; one
 * starting with obj gives kind 0, vehicle id -1 and an object number. Rejected texts all give
 * vehicle id -1, kind 1 and object number 0. Each row carries its own source line, so a failure in
 * the shared loop can be traced to its row.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tools/spawn_text.h"

namespace marrowkit {
namespace {

struct Accepted {
  int line;
  std::string text;
  std::int32_t vehicleId;
  // Kind 1 also comes back for rejected texts, so it takes vehicleId as well to tell whether a
  // vehicle was named.
  std::int32_t kind;
  std::int32_t objectNumber;
};

TEST(SpawnTextTest, TextsThatNameAVehicleOrAnObject) {
  // Wrapped values keep the low 32 bits, read as signed: 99999999999 - 23 * 4294967296 =
  // 1215752191, and 4294967302 - 4294967296 = 6.
  const Accepted cases[] = {
      {__LINE__, "car34", 34, 1, 0},
      {__LINE__, "obj01", -1, 0, 1},
      {__LINE__, "car 7", 7, 1, 0},
      {__LINE__, "car\t\n 7", 7, 1, 0},
      {__LINE__, "car+7", 7, 1, 0},
      {__LINE__, "car -7", -7, 1, 0},
      {__LINE__, "car34abc", 34, 1, 0},
      {__LINE__, "car34 obj5", 34, 1, 0},
      {__LINE__, "car0", 0, 1, 0},
      {__LINE__, "car-0", 0, 1, 0},
      {__LINE__, "obj 12xyz", -1, 0, 12},
      {__LINE__, "obj0", -1, 0, 0},
      {__LINE__, "obj-5", -1, 0, -5},
      {__LINE__, "car255", 255, 1, 0},  // the game's routine treats it as empty, not the parser
      {__LINE__, "car511", 511, 1, 0},
      {__LINE__, "car0000000000000000000034", 34, 1, 0},  // leading zeros are no overflow
      {__LINE__, "car2147483647", 2147483647, 1, 0},
      {__LINE__, "car-2147483648", INT32_MIN, 1, 0},
      // Beyond 32 bits the number wraps modulo 2^32.
      {__LINE__, "car2147483648", INT32_MIN, 1, 0},
      {__LINE__, "car4294967296", 0, 1, 0},
      {__LINE__, "car4294967297", 1, 1, 0},
      {__LINE__, "car99999999999", 1215752191, 1, 0},
      {__LINE__, "car-99999999999", -1215752191, 1, 0},
      {__LINE__, "obj4294967302", -1, 0, 6},
      {__LINE__, "car123456789012345678901234567890", 1312754386, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const SpawnRequest request = parseSpawnText(c.text);
    EXPECT_EQ(request.vehicleId, c.vehicleId);
    EXPECT_EQ(request.kind, c.kind);
    EXPECT_EQ(request.objectNumber, c.objectNumber);
  }
}

struct Rejected {
  int line;
  std::string text;
  const char* why;
};

TEST(SpawnTextTest, TextsThatNameNothingGiveTheDefaultRequest) {
  // Forty nines are 10^40 - 1, and 10^40 is a multiple of 2^32, so they wrap to -1. The split
  // literals keep the 7 out of the escape before it, and the length 5 keeps the characters from
  // the NUL on.
  const Rejected cases[] = {
      {__LINE__, "", "empty box"},
      {__LINE__, "car", "no digits"},
      {__LINE__, "car ", "white space but no digits"},
      {__LINE__, "car+", "sign without digits"},
      {__LINE__, "car+ 7", "white space after the sign"},
      {__LINE__, "car+-7", "two signs"},
      {__LINE__, "carx7", "a letter before the digits"},
      {__LINE__, "Car34", "upper-case prefix"},
      {__LINE__, "CAR34", "upper-case prefix"},
      {__LINE__, "OBJ01", "upper-case prefix"},
      {__LINE__, " car34", "blank before the prefix"},
      {__LINE__, "ca34", "short prefix"},
      {__LINE__, "car-1", "the no-number marker"},
      {__LINE__, "obj-1", "the no-number marker"},
      {__LINE__, "car4294967295", "wraps to the no-number marker"},
      {__LINE__, "car" + std::string(40, '9'), "wraps to the no-number marker"},
      {__LINE__, "carobj5", "the object prefix is only read at the start"},
      {__LINE__, "objcar5", "the vehicle prefix is only read at the start"},
      {__LINE__, "car\xA0" "7", "a no-break space is not white space in the C locale"},
      {__LINE__, std::string("car\0" "7", 5), "an embedded NUL is not white space"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.line << ": " << c.why);
    const SpawnRequest request = parseSpawnText(c.text);
    EXPECT_EQ(request.vehicleId, -1);
    EXPECT_EQ(request.kind, 1);
    EXPECT_EQ(request.objectNumber, 0);
  }
}

}  // namespace
}  // namespace marrowkit
