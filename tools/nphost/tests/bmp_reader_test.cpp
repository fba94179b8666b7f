/*
 * Checks parseBmp24 against files made by bmpFile24. Each width from 1 to 5 must read back as
 * top-down RGB with its size, both as written and with its rows reordered under a negative height.
 * Each damaged header or cut file in a table must be refused with its exact error text.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tools/nphost/bmp_reader.h"
#include "tools/nphost/bmp_writer.h"

namespace lmr {
namespace {

// Blue, green, red bytes that tell each pixel's column and row.
std::vector<std::uint8_t> numberedBgr(int width, int height) {
  // Blue holds the column and green the row, both cut to a byte, and red is always 9. In these
  // small pictures every pixel differs, so a misplaced row or column changes the output.
  std::vector<std::uint8_t> pixels;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      pixels.insert(pixels.end(), {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 9});
    }
  }
  return pixels;
}

// Writes value little-endian over four existing bytes starting at at; the string must already hold
// at + 4 bytes.
void put32(std::string& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
}

// What the writer wrote reads back top-down as RGB, whatever the padding;
// a top-down file (negative height) reads the same.
TEST(BmpReader, ReadsWhatTheWriterWrote) {
  // Rows of 3, 6, 9, 12 and 15 bytes pad to 4, 8, 12, 12 and 16, so the five widths cover padding
  // of 0, 1, 2 and 3 bytes.
  for (int width : {1, 2, 3, 4, 5}) {
    SCOPED_TRACE(width);
    const int height = 3;
    const std::vector<std::uint8_t> bgr = numberedBgr(width, height);
    std::vector<std::uint8_t> expected;
    for (std::size_t i = 0; i < bgr.size(); i += 3) {
      expected.insert(expected.end(), {bgr[i + 2], bgr[i + 1], bgr[i]});
    }
    const std::string file = bmpFile24(width, height, bgr);
    int w = 0;
    int h = 0;
    std::vector<std::uint8_t> rgb;
    std::string error;
    ASSERT_TRUE(parseBmp24(file, w, h, rgb, error)) << error;
    EXPECT_EQ(w, width);
    EXPECT_EQ(h, height);
    EXPECT_EQ(rgb, expected);

    // The same rows stored top-down.
    std::string topDown = file.substr(0, 54);
    put32(topDown, 22, static_cast<std::uint32_t>(-height));
    // Each row rounds up to a multiple of 4 bytes: width 5 gives (15 + 3) & ~3 = 16.
    const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
    // The written file holds its bottom row first, so appending its rows last to first puts the
    // top row first.
    for (int row = height - 1; row >= 0; --row) {
      topDown += file.substr(54 + stride * static_cast<std::size_t>(row), stride);
    }
    ASSERT_TRUE(parseBmp24(topDown, w, h, rgb, error)) << error;
    EXPECT_EQ(h, height);
    EXPECT_EQ(rgb, expected);
  }
}

struct BadBmp {
  const char* name;
  std::size_t at;  // where the 32-bit value goes; 0 to cut the file instead
  std::uint32_t value;
  std::size_t keep;  // bytes kept when cutting
  const char* error;
};

TEST(BmpReader, RefusesWhatItCannotRead) {
  const std::string good = bmpFile24(4, 4, numberedBgr(4, 4));
  // Offset 10 holds where the pixels start, 18 the width, 22 the height, 28 the bits per pixel and
  // 30 the compression. A pixel start of 20 lies inside the headers and gets the same error as one
  // past the end.
  const BadBmp cases[] = {
      {"empty", 0, 0, 0, "not a BMP file"},
      {"headers cut", 0, 0, 40, "not a BMP file"},
      {"last row cut", 0, 0, good.size() - 1, "file too short for its pixels"},
      {"32 bits a pixel", 28, 32 | 1u << 16, 0, "not an uncompressed 24-bit BMP"},
      {"compressed", 30, 1, 0, "not an uncompressed 24-bit BMP"},
      {"zero width", 18, 0, 0, "picture size out of range"},
      {"negative width", 18, 0xFFFFFFFF, 0, "picture size out of range"},
      {"zero height", 22, 0, 0, "picture size out of range"},
      {"most negative height", 22, 0x80000000u, 0, "picture size out of range"},
      {"huge width", 18, 100000, 0, "picture size out of range"},
      {"rows beyond the file", 22, 5000, 0, "file too short for its pixels"},
      {"pixels start beyond the file", 10, 0xFFFFFFF0u, 0, "file too short for its pixels"},
      {"pixels start inside the headers", 10, 20, 0, "file too short for its pixels"},
  };
  for (const BadBmp& c : cases) {
    SCOPED_TRACE(c.name);
    std::string file = good;
    if (c.at == 0) {
      file.resize(c.keep);
    } else {
      put32(file, c.at, c.value);
    }
    int w = 0;
    int h = 0;
    std::vector<std::uint8_t> rgb;
    std::string error;
    EXPECT_FALSE(parseBmp24(file, w, h, rgb, error));
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
}  // namespace lmr
