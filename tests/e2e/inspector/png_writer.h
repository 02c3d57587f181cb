// The screenshots' PNG encoder: 8-bit RGB scan lines, unfiltered, deflated
// by zlib at its best compression.
#pragma once

#include <cstdint>
#include <vector>

namespace inspector {

// rgb holds height rows of width * 3 bytes, top row first. Empty when zlib
// could not compress them (out of memory).
std::vector<std::uint8_t> encodePng(int width, int height, const std::vector<std::uint8_t>& rgb);

}  // namespace inspector
