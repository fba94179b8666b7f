/*
 * Parses a 24-bit uncompressed BMP held in memory. Little-endian helpers read header fields at
 * fixed offsets. parseBmp24 checks the signature, format, size and file length, then copies rows
 * in top-down order, swapping blue and red and dropping the row padding. Every check comes before
 * rgb is assigned, so on failure the outputs are left as they were.
 */
#include "tools/nphost/bmp_reader.h"

namespace lmr {
namespace {

std::uint32_t read32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  // Little-endian: the bytes 36 00 00 00 read as 54. Callers keep at + 3 inside the bytes.
  for (std::size_t i = 4; i-- > 0;) value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
  return value;
}

std::uint16_t read16(const std::string& bytes, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[at]) |
                                    static_cast<std::uint8_t>(bytes[at + 1]) << 8);
}

}  // namespace

bool parseBmp24(const std::string& bytes, int& width, int& height, std::vector<std::uint8_t>& rgb,
                std::string& error) {
  constexpr std::size_t FileHeader = 14;
  constexpr std::size_t InfoHeader = 40;
  // 54 bytes cover every fixed field read below, up to offset 33.
  if (bytes.size() < FileHeader + InfoHeader || bytes.compare(0, 2, "BM") != 0) {
    error = "not a BMP file";
    return false;
  }
  const std::uint32_t pixelsAt = read32(bytes, 10);
  const std::uint32_t infoSize = read32(bytes, 14);
  const auto w = static_cast<std::int32_t>(read32(bytes, 18));
  const auto h = static_cast<std::int32_t>(read32(bytes, 22));
  // One plane, 24 bits a pixel, and compression 0.
  if (infoSize < InfoHeader || read16(bytes, 26) != 1 || read16(bytes, 28) != 24 ||
      read32(bytes, 30) != 0) {
    error = "not an uncompressed 24-bit BMP";
    return false;
  }
  // A negative height means rows top-down; INT32_MIN has no positive twin.
  if (w <= 0 || w > MaxBmpSide || h == 0 || h < -MaxBmpSide || h > MaxBmpSide) {
    error = "picture size out of range";
    return false;
  }
  const bool topDown = h < 0;
  const int rows = topDown ? -h : h;
  const std::size_t rowBytes = static_cast<std::size_t>(w) * 3;
  // Rows are padded to 4 bytes: a width of 5 gives 15 bytes, stored in 16.
  const std::size_t stride = (rowBytes + 3) & ~static_cast<std::size_t>(3);
  // Dividing instead of multiplying stride by rows cannot overflow. The subtraction is only done
  // after pixelsAt <= size has been checked.
  if (pixelsAt < FileHeader + InfoHeader || pixelsAt > bytes.size() ||
      (bytes.size() - pixelsAt) / stride < static_cast<std::size_t>(rows)) {
    error = "file too short for its pixels";
    return false;
  }
  rgb.assign(rowBytes * static_cast<std::size_t>(rows), 0);
  for (int y = 0; y < rows; ++y) {
    // Bottom-up files store the picture's last row first.
    const int fileRow = topDown ? y : rows - 1 - y;
    const std::size_t from = pixelsAt + stride * static_cast<std::size_t>(fileRow);
    std::uint8_t* to = &rgb[rowBytes * static_cast<std::size_t>(y)];
    for (std::size_t x = 0; x < rowBytes; x += 3) {
      // Pixels are stored as blue, green, red.
      to[x] = static_cast<std::uint8_t>(bytes[from + x + 2]);
      to[x + 1] = static_cast<std::uint8_t>(bytes[from + x + 1]);
      to[x + 2] = static_cast<std::uint8_t>(bytes[from + x]);
    }
  }
  width = w;
  height = rows;
  return true;
}

}  // namespace lmr
