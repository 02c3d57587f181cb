// The inspector's screenshot encoder, read back as a PNG decoder does: the
// chunks and their CRCs against a bitwise CRC-32 of the test's own, the image
// header, and the deflated scan lines inflated by the system's zlib.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "inspector/png_writer.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

std::uint32_t bigEndian(const Bytes& data, std::size_t at) {
  return static_cast<std::uint32_t>(data.at(at)) << 24 | static_cast<std::uint32_t>(data.at(at + 1)) << 16 |
         static_cast<std::uint32_t>(data.at(at + 2)) << 8 | data.at(at + 3);
}

// CRC-32 as PNG chunks carry it (reflected, polynomial
// 0xEDB88320), one bit at a time.
std::uint32_t referenceCrc(const std::uint8_t* data, std::size_t size) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

TEST(PngWriter, ReferenceCrcMatchesItsPublishedCheckValue) {
  const std::string digits = "123456789";
  EXPECT_EQ(referenceCrc(reinterpret_cast<const std::uint8_t*>(digits.data()), digits.size()), 0xCBF43926u);
}

// Pseudo-random bytes, which deflate can hardly shrink.
Bytes noise(int width, int height) {
  Bytes rgb;
  std::uint32_t state = 12345;
  for (int i = 0; i < width * height * 3; ++i) {
    state = state * 1103515245u + 12345u;
    rgb.push_back(static_cast<std::uint8_t>(state >> 16));
  }
  return rgb;
}

// What a screenshot mostly is: a flat background with flat rectangles on it.
Bytes windows(int width, int height) {
  Bytes rgb;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const bool inWindow = (x / 40 + y / 30) % 3 == 0;
      rgb.push_back(inWindow ? 240 : 0);
      rgb.push_back(inWindow ? 240 : 128);
      rgb.push_back(inWindow ? 240 : 128);
    }
  }
  return rgb;
}

struct Image {
  int line;
  int width, height;
  Bytes rgb;
  // The largest IDAT, as a share of the filtered scan lines it carries.
  double mostOfRaw;
};

TEST(PngWriter, ImageDecodesToItsPixelsThroughValidChunks) {
  const Image images[] = {
      {__LINE__, 1, 1, {10, 20, 30}, 100.0},
      {__LINE__, 200, 120, noise(200, 120), 1.01},
      {__LINE__, 640, 400, windows(640, 400), 0.02},
  };
  for (const Image& image : images) {
    SCOPED_TRACE(::testing::Message() << "image of line " << image.line);
    const Bytes png = inspector::encodePng(image.width, image.height, image.rgb);

    ASSERT_GE(png.size(), 8u);
    EXPECT_EQ(Bytes(png.begin(), png.begin() + 8), (Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}));
    std::vector<std::string> types;
    Bytes header, zlib;
    for (std::size_t at = 8; at < png.size();) {
      ASSERT_LE(at + 12, png.size());
      const std::uint32_t length = bigEndian(png, at);
      ASSERT_LE(at + 12 + length, png.size());
      const std::string type(png.begin() + static_cast<std::ptrdiff_t>(at + 4),
                             png.begin() + static_cast<std::ptrdiff_t>(at + 8));
      const Bytes body(png.begin() + static_cast<std::ptrdiff_t>(at + 8),
                       png.begin() + static_cast<std::ptrdiff_t>(at + 8 + length));
      EXPECT_EQ(bigEndian(png, at + 8 + length), referenceCrc(png.data() + at + 4, length + 4)) << type;
      types.push_back(type);
      if (type == "IHDR") header = body;
      if (type == "IDAT") zlib.insert(zlib.end(), body.begin(), body.end());
      at += 12 + length;
    }
    EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
    ASSERT_EQ(header.size(), 13u);
    EXPECT_EQ(bigEndian(header, 0), static_cast<std::uint32_t>(image.width));
    EXPECT_EQ(bigEndian(header, 4), static_cast<std::uint32_t>(image.height));
    EXPECT_EQ(Bytes(header.begin() + 8, header.end()), (Bytes{8, 2, 0, 0, 0}));

    Bytes expected;
    for (int y = 0; y < image.height; ++y) {
      expected.push_back(0);  // no filter
      const auto row = image.rgb.begin() + y * image.width * 3;
      expected.insert(expected.end(), row, row + image.width * 3);
    }
    // One byte more than the scan lines need, so that a stream that holds
    // more than they do is seen.
    Bytes inflated(expected.size() + 1);
    uLongf inflatedSize = inflated.size();
    ASSERT_EQ(uncompress(inflated.data(), &inflatedSize, zlib.data(), zlib.size()), Z_OK);
    inflated.resize(inflatedSize);
    EXPECT_EQ(inflated, expected);

    ASSERT_GE(zlib.size(), 2u);
    EXPECT_EQ(zlib[1] >> 6, 3) << "the zlib header's level field: deflated at the best compression";
    EXPECT_LE(static_cast<double>(zlib.size()), image.mostOfRaw * static_cast<double>(expected.size()));
  }
}

}  // namespace
