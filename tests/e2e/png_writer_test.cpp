// The inspector's screenshot encoder, decoded here by hand: the chunks, their
// checksums and the stored deflate blocks that carry the scan lines.
#include <gtest/gtest.h>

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

TEST(PngWriter, ChecksumsMatchTheirPublishedCheckValues) {
  const std::string digits = "123456789";
  const std::string word = "Wikipedia";
  EXPECT_EQ(inspector::crc32(reinterpret_cast<const std::uint8_t*>(digits.data()), digits.size()), 0xCBF43926u);
  EXPECT_EQ(inspector::adler32(reinterpret_cast<const std::uint8_t*>(word.data()), word.size()), 0x11E60398u);
}

TEST(PngWriter, ImageDecodesToItsPixelsAcrossSeveralStoredBlocks) {
  // 601 bytes per filtered line: 120 lines need two stored blocks.
  const int width = 200, height = 120;
  Bytes rgb;
  for (int i = 0; i < width * height * 3; ++i) rgb.push_back(static_cast<std::uint8_t>(i * 7 + i / 600));
  const Bytes png = inspector::encodePng(width, height, rgb);

  ASSERT_GE(png.size(), 8u);
  EXPECT_EQ(Bytes(png.begin(), png.begin() + 8), (Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}));
  std::vector<std::string> types;
  Bytes header, zlib;
  for (std::size_t at = 8; at < png.size();) {
    const std::uint32_t length = bigEndian(png, at);
    ASSERT_LE(at + 12 + length, png.size());
    const std::string type(png.begin() + static_cast<std::ptrdiff_t>(at + 4), png.begin() + static_cast<std::ptrdiff_t>(at + 8));
    const Bytes body(png.begin() + static_cast<std::ptrdiff_t>(at + 8), png.begin() + static_cast<std::ptrdiff_t>(at + 8 + length));
    EXPECT_EQ(bigEndian(png, at + 8 + length), inspector::crc32(png.data() + at + 4, length + 4)) << type;
    types.push_back(type);
    if (type == "IHDR") header = body;
    if (type == "IDAT") zlib.insert(zlib.end(), body.begin(), body.end());
    at += 12 + length;
  }
  EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
  ASSERT_EQ(header.size(), 13u);
  EXPECT_EQ(bigEndian(header, 0), static_cast<std::uint32_t>(width));
  EXPECT_EQ(bigEndian(header, 4), static_cast<std::uint32_t>(height));
  EXPECT_EQ(Bytes(header.begin() + 8, header.end()), (Bytes{8, 2, 0, 0, 0}));

  ASSERT_GE(zlib.size(), 6u);
  EXPECT_EQ((zlib[0] * 256 + zlib[1]) % 31, 0) << "zlib header check bits";
  Bytes raw;
  int blocks = 0;
  std::size_t at = 2;
  for (bool last = false; !last;) {
    ASSERT_LE(at + 5, zlib.size());
    last = (zlib[at] & 1) != 0;
    EXPECT_EQ(zlib[at] >> 1, 0) << "a stored block";
    const unsigned length = zlib[at + 1] | zlib[at + 2] << 8;
    const unsigned inverse = zlib[at + 3] | zlib[at + 4] << 8;
    EXPECT_EQ(length ^ 0xFFFFu, inverse);
    ASSERT_LE(at + 5 + length, zlib.size());
    raw.insert(raw.end(), zlib.begin() + static_cast<std::ptrdiff_t>(at + 5),
               zlib.begin() + static_cast<std::ptrdiff_t>(at + 5 + length));
    at += 5 + length;
    ++blocks;
  }
  EXPECT_EQ(blocks, 2);
  ASSERT_EQ(at + 4, zlib.size());
  EXPECT_EQ(bigEndian(zlib, at), inspector::adler32(raw.data(), raw.size()));

  Bytes expected;
  for (int y = 0; y < height; ++y) {
    expected.push_back(0);  // no filter
    expected.insert(expected.end(), rgb.begin() + y * width * 3, rgb.begin() + (y + 1) * width * 3);
  }
  EXPECT_EQ(raw, expected);
}

}  // namespace
