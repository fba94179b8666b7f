#include "pixindex/components/bmp_decode.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "pixindex/components/tests/bmp_fixtures.h"

namespace components {
namespace {

uint32_t ReadLe(const std::string& bytes, size_t at, int count) {
  uint32_t value = 0;
  for (int i = count - 1; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
  return value;
}

// The colour (0xRRGGBB) of pixel (x, y), y = 0 the top row, of a decoded
// picture as the system would show it.
uint32_t ColourAt(const DecodedBmp& picture, int32_t x, int32_t y) {
  const size_t stride = (static_cast<size_t>(picture.width) * static_cast<size_t>(picture.bitsPerPixel) + 31) / 32 * 4;
  const size_t row = static_cast<size_t>(picture.height - 1 - y) * stride;
  if (picture.bitsPerPixel == 32) return ReadLe(picture.pixels, row + 4 * static_cast<size_t>(x), 4) & 0xFFFFFF;
  const uint32_t index = static_cast<uint8_t>(picture.pixels[row + static_cast<size_t>(x)]);
  return ReadLe(picture.info, 40 + 4 * index, 3);
}

// Fault "Pixmoor refuses valid background pictures": run-length and OS/2
// pictures were refused as broken. Every kind the system reads is taken.
TEST(ComponentsBmpDecode, ReadsEveryKindTheSystemReads) {
  for (const test::BmpFixture& f : test::BmpFixtures()) {
    SCOPED_TRACE(f.name);
    DecodedBmp picture;
    ASSERT_TRUE(DecodeBmp(f.bytes, picture));
    ASSERT_EQ(picture.width, f.width);
    ASSERT_EQ(picture.height, f.height);
    // What the system is handed: an uncompressed bottom-up header.
    ASSERT_EQ(ReadLe(picture.info, 0, 4), 40u);
    EXPECT_EQ(static_cast<int32_t>(ReadLe(picture.info, 8, 4)), f.height);
    EXPECT_EQ(ReadLe(picture.info, 14, 2), static_cast<uint32_t>(picture.bitsPerPixel));
    EXPECT_EQ(ReadLe(picture.info, 16, 4), 0u);
    EXPECT_EQ(picture.info.size(), picture.bitsPerPixel == 8 ? 40u + 1024 : 40u);
    for (int32_t y = 0; y < f.height; ++y) {
      for (int32_t x = 0; x < f.width; ++x) {
        EXPECT_EQ(ColourAt(picture, x, y), f.colours[static_cast<size_t>(y * f.width + x)]) << x << ", " << y;
      }
    }
  }
}

TEST(ComponentsBmpDecode, MaskedChannelsAreScaledToEightBits) {
  // One 16-bit pixel of 5-6-5 bit fields: red 16 of 31, green 32 of 63,
  // blue 1 of 31; and a mask of no bits, which gives 0.
  std::string masks;
  for (uint32_t m : {0xF800u, 0x07E0u, 0u}) test::PutLe(masks, m, 4);
  std::string pixel;
  test::PutLe(pixel, 16u << 11 | 32u << 5 | 1u, 2);
  pixel += std::string(2, '\0');
  DecodedBmp picture;
  ASSERT_TRUE(DecodeBmp(test::BmpFile(40, 1, 1, 16, 3, masks, pixel), picture));
  EXPECT_EQ(ColourAt(picture, 0, 0), 132u << 16 | 130u << 8);
}

TEST(ComponentsBmpDecode, RunLengthStreamCutShortKeepsTheRestAtEntryZero) {
  // Two pixels of a 4 x 2 picture, then the file ends.
  const std::string stream("\x02\x01", 2);
  DecodedBmp picture;
  ASSERT_TRUE(DecodeBmp(test::BmpFile(40, 4, 2, 8, 1, test::PaletteBytes(4, 4), stream, 4), picture));
  EXPECT_EQ(ColourAt(picture, 0, 1), 0xFF0000u);
  EXPECT_EQ(ColourAt(picture, 1, 1), 0xFF0000u);
  EXPECT_EQ(ColourAt(picture, 2, 1), 0u);
  EXPECT_EQ(ColourAt(picture, 3, 0), 0u);
  // Runs and moves beyond the picture's edges are dropped, and a move far
  // past the top ends the picture.
  const std::string wild("\xFF\x02\x00\x02\xFF\xFF\x05\x03\x00\x00", 10);
  ASSERT_TRUE(DecodeBmp(test::BmpFile(40, 4, 2, 8, 1, test::PaletteBytes(4, 4), wild, 4), picture));
  for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(ColourAt(picture, x, 1), 0x00FF00u) << x;
  EXPECT_EQ(ColourAt(picture, 0, 0), 0u);
}

TEST(ComponentsBmpDecode, RefusesWhatIsNoPicture) {
  const std::string good = test::BmpFixtures()[2].bytes;  // 8 bits, 6 colours used
  struct Case {
    const char* name;
    size_t at;
    uint32_t value;
    int count;
  };
  const Case cases[] = {
      {"not BM", 0, 'X', 1},
      {"header of 13 bytes", 14, 13, 4},
      {"header of 39 bytes", 14, 39, 4},
      {"header beyond the file", 14, 4000, 4},
      {"zero width", 18, 0, 4},
      {"negative width", 18, 0xFFFFFFFF, 4},
      {"huge height", 22, 1000000, 4},
      {"zero height", 22, 0, 4},
      {"two planes", 26, 2, 2},
      {"7 bits", 28, 7, 2},
      {"JPEG inside", 30, 4, 4},
      {"4-bit run-length on 8 bits", 30, 2, 4},
      {"bit fields on 8 bits", 30, 3, 4},
      {"top-down run-length", 30, 1, 4},
      {"palette larger than the bits allow", 46, 300, 4},
      {"palette beyond the file", 46, 200, 4},
      {"pixels before the palette ends", 10, 20, 4},
      {"pixels beyond the file", 10, 0xFFFFFFF0, 4},
      {"rows beyond the file", 22, 4, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes = good;
    std::string value;
    test::PutLe(value, c.value, c.count);
    bytes.replace(c.at, static_cast<size_t>(c.count), value);
    if (std::string(c.name) == "top-down run-length") bytes.replace(22, 4, std::string("\xFD\xFF\xFF\xFF", 4));
    DecodedBmp picture;
    EXPECT_FALSE(DecodeBmp(bytes, picture));
  }
  DecodedBmp picture;
  EXPECT_FALSE(DecodeBmp(good.substr(0, 60), picture));
  EXPECT_FALSE(DecodeBmp("", picture));
  EXPECT_FALSE(DecodeBmp("BM", picture));
  // OS/2 headers have no 16- or 32-bit pictures.
  EXPECT_FALSE(DecodeBmp(test::BmpFile(12, 1, 1, 16, 0, "", std::string(4, '\0')), picture));
  // Sides within bounds but more pixels than a desktop of the time holds,
  // in a small run-length file.
  EXPECT_FALSE(DecodeBmp(test::BmpFile(40, MaxBmpSide, MaxBmpSide, 8, 1, "", std::string("\x00\x01", 2), 1), picture));
}

}  // namespace
}  // namespace components
