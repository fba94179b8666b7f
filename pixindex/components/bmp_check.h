// Checks a BMP file's bytes before any of them reach the system: a picture
// file beside the program is outside input and may be cut short or made up.
#pragma once

#include <cstddef>
#include <string>

namespace components {

// Where the parts of a checked BMP file lie in its bytes.
struct BmpLayout {
  size_t infoOffset = 14;  // BITMAPINFOHEADER
  size_t infoBytes = 0;    // header, colour masks and palette
  size_t pixelOffset = 0;
  size_t pixelBytes = 0;   // rows padded to four bytes
  int width = 0;
  int height = 0;          // negative for a top-down picture
};

// Uncompressed (or bit-field) pictures of 1, 4, 8, 16, 24 or 32 bits with
// a 40-byte or longer info header, at most 16384 pixels a side, whose
// palette and pixels lie wholly inside the file. False for anything else.
bool CheckBmp(const std::string& bytes, BmpLayout& layout);

}  // namespace components
