// Reading back a 24-bit uncompressed BMP, as nphost's screenshots are
// written: for tools that turn them into other formats.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lmr {

// The largest side read; larger pictures are refused, not allocated.
constexpr int MaxBmpSide = 16384;

// Parses a whole file's bytes: 24 bits a pixel, no compression, rows
// bottom-up (positive height) or top-down (negative). Gives the pixels
// top-down as red, green, blue bytes without padding. False with a reason
// in `error` for anything else, a short file or a size out of range.
bool parseBmp24(const std::string& bytes, int& width, int& height, std::vector<std::uint8_t>& rgb,
                std::string& error);

}  // namespace lmr
