// The print bitmap's size: halved until it stays under the byte limit.
#include "player/host/print_size.h"

#include <gtest/gtest.h>

namespace lmr {
namespace {

TEST(PrintSize, HalvesBothSidesUntilTheBitmapIsSmallEnough) {
  struct Case {
    int32_t width;
    int32_t height;
    bool mono;
    int32_t expectedWidth;
    int32_t expectedHeight;
  };
  const Case cases[] = {
      {3000, 2000, false, 375, 250},  // 18 MB halved three times: 281250 bytes
      {3000, 2000, true, 3000, 2000},  // 750000 bytes at one bit a pixel
      {3200, 2000, true, 1600, 1000},  // exactly at the limit: halved
      {550, 400, false, 550, 400},     // 660000 bytes
      {1, 1, false, 1, 1},
      {65535, 65535, false, 511, 511},  // no 32-bit wrap lets a huge area through
      {0x7FFFFFFF, 1, false, 0, 0},     // halving leaves no rows: nothing to print
      // The largest area's byte count does not overflow 64 bits.
      {0x7FFFFFFF, 0x7FFFFFFF, false, 511, 511},
      {0x7FFFFFFF, 0x7FFFFFFF, true, 2047, 2047},
      {0, 2000, false, 0, 0},
      {3000, -5, false, 0, 0},
  };
  for (const Case& c : cases) {
    const PrintSize size = printBitmapSize(c.width, c.height, c.mono);
    EXPECT_EQ(size.width, c.expectedWidth) << c.width << " x " << c.height << (c.mono ? " mono" : "");
    EXPECT_EQ(size.height, c.expectedHeight) << c.width << " x " << c.height << (c.mono ? " mono" : "");
  }
}

}  // namespace
}  // namespace lmr
