// Reads a BMP file's bytes into a picture the system takes on every
// Windows, before any byte of the file reaches the system: a picture file
// beside the program is outside input and may be cut short or made up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace components {

// The largest picture taken: as much as a side the system's bitmaps have
// room for, and pixel memory a desktop of the time could give.
constexpr int32_t MaxBmpSide = 16384;
constexpr size_t MaxBmpPixelBytes = 64u << 20;

// A picture as a device-independent bitmap: `info` is the 40-byte bitmap
// header (uncompressed, bottom-up rows) followed by 256 palette entries
// (blue, green, red, 0) for 8 bits a pixel, or by nothing for 32; `pixels`
// its rows, bottom row first, each padded to four bytes.
struct DecodedBmp {
  int32_t width = 0;
  int32_t height = 0;
  int32_t bitsPerPixel = 0;  // 8 (palette indices) or 32 (blue, green, red, 0)
  std::string info;
  std::string pixels;
};

// Every BMP the system's own picture loading reads: OS/2 (12-byte) and
// Windows (40-byte and longer) headers; 1, 4 and 8 bits with a palette,
// uncompressed or (4 and 8) run-length compressed; 16 and 32 bits plain
// or with bit-field masks; 24 bits; rows bottom-up or top-down. Pictures
// with a palette come out with 8 bits, the others with 32. False for a
// file that is no such picture, whose header or pixels are cut short, or
// that is larger than the bounds above; a run-length stream that ends
// early leaves the rest of the picture at palette entry 0, as the
// system does.
bool DecodeBmp(const std::string& bytes, DecodedBmp& out);

}  // namespace components
