/*
 * Checks a BMP file's headers against its length and, only when every check passes, fills a
 * BmpLayout with the size of the info block, the pixel offset, the pixel byte count and the
 * dimensions. Fields are read little-endian at fixed offsets in the 14-byte file header and the
 * 40-byte info header. Each size derived from them is compared with the bytes actually present,
 * and on false the layout keeps its earlier values.
 */
#include "pixindex/components/bmp_check.h"

#include <cstdint>
#include <cstdlib>

namespace components {

namespace {

uint32_t Read(const std::string& bytes, size_t at, int count) {
  uint32_t value = 0;
  for (int i = count - 1; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
  return value;
}

constexpr int32_t MaxSide = 16384;
constexpr uint32_t CompressionNone = 0;
constexpr uint32_t CompressionBitFields = 3;

}  // namespace

bool CheckBmp(const std::string& bytes, BmpLayout& layout) {
  if (bytes.size() < 14 + 40 || bytes[0] != 'B' || bytes[1] != 'M') return false;
  const uint32_t pixelOffset = Read(bytes, 10, 4);
  const uint32_t headerBytes = Read(bytes, 14, 4);
  // The subtraction cannot wrap because the first check guarantees at least 54 bytes.
  if (headerBytes < 40 || headerBytes > bytes.size() - 14) return false;
  const int32_t width = static_cast<int32_t>(Read(bytes, 18, 4));
  const int32_t height = static_cast<int32_t>(Read(bytes, 22, 4));
  const uint32_t planes = Read(bytes, 26, 2);
  const uint32_t bits = Read(bytes, 28, 2);
  const uint32_t compression = Read(bytes, 30, 4);
  uint32_t colours = Read(bytes, 46, 4);
  if (width <= 0 || width > MaxSide || height == 0 || height < -MaxSide || height > MaxSide || planes != 1) {
    return false;
  }
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
  size_t masks = 0;
  if (compression == CompressionBitFields) {
    if (bits != 16 && bits != 32) return false;
    // Three 4-byte masks follow a 40-byte header; a longer header holds them itself and adds
    // nothing.
    if (headerBytes == 40) masks = 12;
  } else if (compression != CompressionNone) {
    return false;
  }
  if (bits <= 8) {
    if (colours == 0) colours = 1u << bits;
    if (colours > (1u << bits)) return false;
  } else if (colours > 256) {
    return false;
  }
  const size_t infoBytes = headerBytes + masks + static_cast<size_t>(colours) * 4;
  // Rows are padded to whole 32-bit words, e.g. width 3 at 24 bits: (72 + 31) / 32 = 3 words, so
  // 12 bytes.
  const size_t stride = ((static_cast<size_t>(width) * bits + 31) / 32) * 4;
  const size_t pixelBytes = stride * static_cast<size_t>(std::abs(height));
  // The checks run left to right, so each subtraction happens only after an earlier test has ruled
  // out wrapping.
  if (14 + infoBytes > bytes.size() || pixelOffset < 14 + infoBytes || pixelOffset > bytes.size() ||
      pixelBytes > bytes.size() - pixelOffset) {
    return false;
  }
  layout.infoBytes = infoBytes;
  layout.pixelOffset = pixelOffset;
  layout.pixelBytes = pixelBytes;
  layout.width = width;
  layout.height = height;
  return true;
}

}  // namespace components
