#include <gtest/gtest.h>

#include <cstring>

#include "pixindex/background/marble.h"

namespace pixmoor {
namespace {

uint32_t ReadLittleEndian(const std::string& bytes, size_t at, int count) {
  uint32_t value = 0;
  for (int i = count - 1; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
  return value;
}

TEST(Marble, DarkRedTextureOfTheWindowsSize) {
  const PalettePicture picture = MakeMarble();
  ASSERT_EQ(picture.width, 573);
  ASSERT_EQ(picture.height, 376);
  // Dark and red: every colour darker than mid-grey for white text, red
  // leading; and textured: many palette entries are in use.
  bool used[256] = {};
  for (uint8_t index : picture.indices) used[index] = true;
  int distinct = 0;
  for (int i = 0; i < 256; ++i) {
    distinct += used[i];
    EXPECT_LT(picture.palette[i][0], 170);
    EXPECT_GT(picture.palette[i][0], picture.palette[i][1]);
    EXPECT_GT(picture.palette[i][0], picture.palette[i][2]);
  }
  EXPECT_GT(distinct, 150);
}

TEST(Marble, EncodedAsAnEightBitBmp) {
  const PalettePicture picture = MakeMarble();
  const std::string bmp = EncodeBmp8(picture);
  const size_t rowBytes = 576;
  ASSERT_EQ(bmp.size(), 14 + 40 + 1024 + rowBytes * 376);
  EXPECT_EQ(bmp.compare(0, 2, "BM"), 0);
  EXPECT_EQ(ReadLittleEndian(bmp, 2, 4), bmp.size());
  EXPECT_EQ(ReadLittleEndian(bmp, 10, 4), 14u + 40 + 1024);
  EXPECT_EQ(ReadLittleEndian(bmp, 18, 4), 573u);
  EXPECT_EQ(ReadLittleEndian(bmp, 22, 4), 376u);
  EXPECT_EQ(ReadLittleEndian(bmp, 28, 2), 8u);
  EXPECT_EQ(ReadLittleEndian(bmp, 46, 4), 256u);
  // Palette entries are blue, green, red, 0; the last file row is the top row.
  EXPECT_EQ(static_cast<uint8_t>(bmp[54 + 2]), picture.palette[0][0]);
  EXPECT_EQ(static_cast<uint8_t>(bmp[54 + 3]), 0);
  const size_t topRow = 14 + 40 + 1024 + rowBytes * 375;
  EXPECT_EQ(std::memcmp(bmp.data() + topRow, picture.indices.data(), 573), 0);
  EXPECT_EQ(bmp.substr(topRow + 573, 3), std::string(3, '\0'));
  EXPECT_EQ(EncodeBmp8(MakeMarble()), bmp);  // the same picture every build
}

}  // namespace
}  // namespace pixmoor
