// The two wave files that the program embeds: a format that PlaySound takes
// from a resource as it is, the required lengths, and sound that starts and
// ends softly without clipping.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace marrowkit {
namespace {

namespace fs = std::filesystem;

const fs::path resources = fs::path(__FILE__).parent_path().parent_path().parent_path() / "resources";

std::vector<unsigned char> fileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::uint32_t le32(const std::vector<unsigned char>& b, std::size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | std::uint32_t(b[at + 3]) << 24;
}
std::uint16_t le16(const std::vector<unsigned char>& b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}
std::string tag(const std::vector<unsigned char>& b, std::size_t at) {
  return std::string(b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(at + 4));
}

struct WaveCase {
  int line;
  const char* file;
  std::uint32_t rate;
  std::uint32_t dataBytes;
};

const WaveCase waveCases[] = {
    {__LINE__, "beep.wav", 48000, 30236},
    {__LINE__, "clack.wav", 44100, 32728},
};

constexpr std::size_t headerBytes = 44;

TEST(SoundsTest, HeadersAndLengths) {
  for (const WaveCase& c : waveCases) {
    SCOPED_TRACE(c.line);
    const auto b = fileBytes(resources / c.file);
    ASSERT_EQ(b.size(), headerBytes + c.dataBytes);
    EXPECT_EQ(tag(b, 0), "RIFF");
    EXPECT_EQ(le32(b, 4), b.size() - 8);
    EXPECT_EQ(tag(b, 8), "WAVE");
    EXPECT_EQ(tag(b, 12), "fmt ");
    EXPECT_EQ(le32(b, 16), 16u);  // plain PCM format block
    EXPECT_EQ(le16(b, 20), 1u);   // PCM
    EXPECT_EQ(le16(b, 22), 2u);   // channels
    EXPECT_EQ(le32(b, 24), c.rate);
    EXPECT_EQ(le32(b, 28), c.rate * 4);  // bytes per second
    EXPECT_EQ(le16(b, 32), 4u);          // bytes per frame
    EXPECT_EQ(le16(b, 34), 16u);         // bits per sample
    EXPECT_EQ(tag(b, 36), "data");
    EXPECT_EQ(le32(b, 40), c.dataBytes);
  }
}

TEST(SoundsTest, AudibleWithoutClippingAndWithSoftEnds) {
  for (const WaveCase& c : waveCases) {
    SCOPED_TRACE(c.line);
    const auto b = fileBytes(resources / c.file);
    ASSERT_EQ(b.size(), headerBytes + c.dataBytes);
    std::vector<int> samples;
    for (std::size_t at = headerBytes; at + 1 < b.size(); at += 2)
      samples.push_back(static_cast<std::int16_t>(le16(b, at)));
    int peak = 0;
    for (int s : samples) peak = std::max(peak, std::abs(s));
    EXPECT_GT(peak, 8000);   // clearly heard
    EXPECT_LT(peak, 32000);  // never at full scale
    // The last millisecond and the first frame are near silence: no click.
    const std::size_t lastMs = c.rate / 1000 * 2;
    for (std::size_t i = samples.size() - lastMs; i < samples.size(); ++i)
      EXPECT_LT(std::abs(samples[i]), 600) << i;
    EXPECT_LT(std::abs(samples[0]), 600);
    EXPECT_LT(std::abs(samples[1]), 600);
  }
}

}  // namespace
}  // namespace marrowkit
