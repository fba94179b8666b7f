#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "player/render/paint_solid.h"
#include "player/render/raster_context.h"

namespace lmr {
namespace {

// Pixel x of a packed row, most significant bits first.
uint32_t PixelAt(const uint8_t* row, int32_t bits, int32_t x) {
  const int32_t position = x * bits;
  return row[position / 8] >> (8 - bits - position % 8) & ((1u << bits) - 1);
}

// FillWordSpan checked against the per-pixel rule: pixels [start, end)
// take pattern column x & 3, every other bit of the row stays.
void CheckSpan(int32_t bits, int32_t start, int32_t end, std::mt19937& random) {
  const int32_t width = 96;
  std::vector<uint8_t> row(static_cast<size_t>(width * bits / 8 + 4));
  for (uint8_t& b : row) b = static_cast<uint8_t>(random());
  const std::vector<uint8_t> before = row;
  uint8_t pattern[4];
  for (uint8_t& b : pattern) b = static_cast<uint8_t>(random());
  FillWordSpan(row.data(), bits, start, end, pattern);
  for (int32_t x = 0; x < width; ++x) {
    const uint32_t expected = x >= start && x < end ? PixelAt(pattern, bits, x % (32 / bits))
                                                    : PixelAt(before.data(), bits, x);
    ASSERT_EQ(PixelAt(row.data(), bits, x), expected)
        << "bits " << bits << " span " << start << "-" << end << " pixel " << x;
  }
  EXPECT_EQ(row.back(), before.back()) << "past the row";
}

TEST(FillWordSpan, ChangesExactlyTheSpan) {
  std::mt19937 random(7);
  struct Case {
    int32_t bits, start, end;
  };
  const Case cases[] = {
      {1, 3, 37},   // across two word borders, partial at both ends
      {1, 0, 32},   // one whole word
      {1, 5, 9},    // inside one word
      {1, 31, 33},  // one bit on each side of a border
      {1, 64, 96},  // ends at the end of the row
      {1, 7, 7},    // empty
      {2, 3, 37}, {4, 3, 37}, {8, 3, 37}, {8, 4, 8}, {4, 0, 96},
  };
  for (const Case& c : cases) CheckSpan(c.bits, c.start, c.end, random);
  for (int i = 0; i < 400; ++i) {
    const int32_t bits = 1 << (random() % 4);
    const int32_t a = static_cast<int32_t>(random() % 97), b = static_cast<int32_t>(random() % 97);
    CheckSpan(bits, a < b ? a : b, a < b ? b : a, random);
  }
}

// The 32-bit painter against the same rule: pixel x of a span takes column
// x & 3 of the pattern row for the row (y & 3), every other pixel stays;
// spans of every length and phase, short ones included.
TEST(PaintSolid32, StoresThePatternColumnOfEachPixel) {
  std::mt19937 random(11);
  FillStyle fill{};
  for (uint8_t& b : fill.pattern) b = static_cast<uint8_t>(random());
  RasterContext context;
  const int32_t width = 40;
  for (int32_t start = 0; start <= width; ++start) {
    for (int32_t end = start; end <= width; ++end) {
      std::vector<uint8_t> row(4 * width);
      for (uint8_t& b : row) b = static_cast<uint8_t>(random());
      const std::vector<uint8_t> before = row;
      context.row = row.data();
      context.rowY = start + end;
      PaintSolid32(context, start, end, fill);
      const uint8_t* pattern = fill.pattern + 16 * (context.rowY & 3);
      for (int32_t x = 0; x < width; ++x) {
        const uint8_t* expected = x >= start && x < end ? pattern + 4 * (x & 3) : before.data() + 4 * x;
        ASSERT_EQ(std::memcmp(row.data() + 4 * x, expected, 4), 0) << "span " << start << "-" << end << " pixel " << x;
      }
    }
  }
}

}  // namespace
}  // namespace lmr
