/*
 * Checks CheckBmp against a small valid 8-bit picture, and against copies of it with one header
 * field overwritten, cut short or empty, each of which must be refused.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "pixindex/components/bmp_check.h"

namespace components {
namespace {

// Writes `count` bytes of `value` little-endian over bytes already present. It never grows the
// string, so at + count must lie inside it.
void Put(std::string& bytes, size_t at, uint32_t value, int count) {
  for (int i = 0; i < count; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A 3 x 2 picture of 8 bits with a 4-colour palette: rows of 4 bytes.
std::string SmallBmp() {
  // A 14-byte file header, a 40-byte info header, 4 palette entries of 4 bytes, and 2 rows of 3
  // pixels each padded to 4 bytes. Compression at byte 30 stays 0.
  std::string bytes(14 + 40 + 16 + 8, '\0');
  bytes[0] = 'B';
  bytes[1] = 'M';
  Put(bytes, 2, static_cast<uint32_t>(bytes.size()), 4);
  Put(bytes, 10, 14 + 40 + 16, 4);
  Put(bytes, 14, 40, 4);
  Put(bytes, 18, 3, 4);
  Put(bytes, 22, 2, 4);
  Put(bytes, 26, 1, 2);
  Put(bytes, 28, 8, 2);
  Put(bytes, 46, 4, 4);
  return bytes;
}

TEST(ComponentsBmpCheck, AcceptsAWholePicture) {
  BmpLayout layout;
  ASSERT_TRUE(CheckBmp(SmallBmp(), layout));
  EXPECT_EQ(layout.infoBytes, 40u + 16);
  EXPECT_EQ(layout.pixelOffset, 14u + 40 + 16);
  EXPECT_EQ(layout.pixelBytes, 8u);
  EXPECT_EQ(layout.width, 3);
  EXPECT_EQ(layout.height, 2);
}

TEST(ComponentsBmpCheck, RefusesBrokenFiles) {
  struct Case {
    const char* name;
    size_t at;
    uint32_t value;
    int count;
  };
  // For "rows beyond the file", height 3 needs 12 pixel bytes where the file holds 8. For "palette
  // beyond the file", 200 entries need 800 bytes.
  const Case cases[] = {
      {"not BM", 0, 'X', 1},
      {"header too short", 14, 12, 4},
      {"header beyond the file", 14, 4000, 4},
      {"zero width", 18, 0, 4},
      {"negative width", 18, 0xFFFFFFFF, 4},
      {"huge height", 22, 1000000, 4},
      {"two planes", 26, 2, 2},
      {"7 bits", 28, 7, 2},
      {"run-length compressed", 30, 1, 4},
      {"bit fields on 8 bits", 30, 3, 4},
      {"palette larger than the bits allow", 46, 300, 4},
      {"palette beyond the file", 46, 200, 4},
      {"pixels before the palette ends", 10, 20, 4},
      {"pixels beyond the file", 10, 0xFFFFFFF0, 4},
      {"rows beyond the file", 22, 3, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes = SmallBmp();
    Put(bytes, c.at, c.value, c.count);
    BmpLayout layout;
    EXPECT_FALSE(CheckBmp(bytes, layout));
  }
  BmpLayout layout;
  // 60 bytes end inside the palette, which runs to byte 70.
  EXPECT_FALSE(CheckBmp(SmallBmp().substr(0, 60), layout));
  EXPECT_FALSE(CheckBmp("", layout));
}

}  // namespace
}  // namespace components
