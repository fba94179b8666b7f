// The built-in background of the main window: a dark red marbled picture of
// 573 x 376 pixels with a 256-colour palette, made by code at build time
// and written as an 8-bit BMP file that the program's resources embed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pixmoor {

constexpr int MarbleWidth = 573;
constexpr int MarbleHeight = 376;

struct PalettePicture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> indices;  // row by row from the top, one byte per pixel
  uint8_t palette[256][3] = {};  // red, green, blue
};

// The same picture on every machine: integer arithmetic and a fixed seed.
PalettePicture MakeMarble();

// A bottom-up 8-bit BMP file (BITMAPFILEHEADER, BITMAPINFOHEADER, 256
// palette entries, rows padded to four bytes).
std::string EncodeBmp8(const PalettePicture& picture);

}  // namespace pixmoor
