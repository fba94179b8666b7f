// Small BMP files of every kind the system's picture loading reads, each
// with the picture it holds: the decoder's tests and Pixmoor's start-up
// tests write them. Every fixture shows the same 5 x 3 picture where its
// kind allows (odd width, so rows are padded and 4-bit rows end in half a
// byte), colours as 0xRRGGBB, top row first.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace components::test {

struct BmpFixture {
  std::string name;
  std::string bytes;
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint32_t> colours;  // width x height, top row first
};

inline void PutLe(std::string& bytes, uint32_t value, int count) {
  for (int i = 0; i < count; ++i) bytes += static_cast<char>(value >> (8 * i) & 0xFF);
}

// A whole file: file header, a core (12) or info (40 and longer) header,
// the masks that follow a 40-byte header, the palette and the pixels.
inline std::string BmpFile(uint32_t headerBytes, int32_t width, int32_t height, uint32_t bits, uint32_t compression,
                           const std::string& extra, const std::string& pixels, uint32_t colours = 0,
                           const std::vector<uint32_t>& headerMasks = {}) {
  std::string header;
  PutLe(header, headerBytes, 4);
  if (headerBytes == 12) {
    PutLe(header, static_cast<uint32_t>(width), 2);
    PutLe(header, static_cast<uint32_t>(height), 2);
    PutLe(header, 1, 2);
    PutLe(header, bits, 2);
  } else {
    PutLe(header, static_cast<uint32_t>(width), 4);
    PutLe(header, static_cast<uint32_t>(height), 4);
    PutLe(header, 1, 2);
    PutLe(header, bits, 2);
    PutLe(header, compression, 4);
    PutLe(header, static_cast<uint32_t>(pixels.size()), 4);
    PutLe(header, 2835, 4);
    PutLe(header, 2835, 4);
    PutLe(header, colours, 4);
    PutLe(header, 0, 4);
    for (uint32_t mask : headerMasks) PutLe(header, mask, 4);
    header.resize(headerBytes, '\0');
  }
  std::string file = "BM";
  const uint32_t pixelsAt = static_cast<uint32_t>(14 + header.size() + extra.size());
  PutLe(file, pixelsAt + static_cast<uint32_t>(pixels.size()), 4);
  PutLe(file, 0, 4);
  PutLe(file, pixelsAt, 4);
  return file + header + extra + pixels;
}

// The picture: palette indices, top row first, and the palette.
constexpr int32_t PictureWidth = 5;
constexpr int32_t PictureHeight = 3;
inline const std::vector<uint32_t>& PicturePalette() {
  static const std::vector<uint32_t> palette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0xFF00FF};
  return palette;
}
inline const std::vector<int>& PictureIndices() {
  static const std::vector<int> indices = {1, 2, 3, 4, 5,  //
                                           0, 1, 1, 1, 0,  //
                                           5, 4, 3, 2, 1};
  return indices;
}

inline std::vector<uint32_t> PictureColours(uint32_t indexMask = 0xFF) {
  std::vector<uint32_t> colours;
  for (int i : PictureIndices()) colours.push_back(PicturePalette()[static_cast<size_t>(i) & indexMask]);
  return colours;
}

// Palette entries blue, green, red and (4-byte entries) 0, padded to `count`.
inline std::string PaletteBytes(int entryBytes, size_t count) {
  std::string out;
  for (size_t i = 0; i < count; ++i) {
    const uint32_t c = i < PicturePalette().size() ? PicturePalette()[i] : 0;
    out += static_cast<char>(c & 0xFF);
    out += static_cast<char>(c >> 8 & 0xFF);
    out += static_cast<char>(c >> 16 & 0xFF);
    if (entryBytes == 4) out += '\0';
  }
  return out;
}

// Rows of the picture in file order (bottom-up unless `topDown`), each
// pixel written by `pixel` and the row padded to four bytes.
template <typename PixelWriter>
std::string PictureRows(int bits, bool topDown, PixelWriter pixel) {
  std::string out;
  for (int r = 0; r < PictureHeight; ++r) {
    const int y = topDown ? r : PictureHeight - 1 - r;
    std::string row;
    uint32_t pending = 0;
    int pendingBits = 0;
    for (int x = 0; x < PictureWidth; ++x) {
      const uint32_t value = pixel(PictureIndices()[static_cast<size_t>(y * PictureWidth + x)]);
      if (bits >= 8) {
        PutLe(row, value, bits / 8);
        continue;
      }
      pending = pending << bits | value;
      pendingBits += bits;
      if (pendingBits == 8) {
        row += static_cast<char>(pending);
        pending = 0;
        pendingBits = 0;
      }
    }
    if (pendingBits > 0) row += static_cast<char>(pending << (8 - pendingBits));
    while (row.size() % 4) row += '\0';
    out += row;
  }
  return out;
}

inline uint32_t Channel(uint32_t colour, int shift) { return colour >> shift & 0xFF; }

inline std::vector<BmpFixture> BmpFixtures() {
  std::vector<BmpFixture> all;
  auto add = [&all](const std::string& name, const std::string& bytes, std::vector<uint32_t> colours) {
    all.push_back(BmpFixture{name, bytes, PictureWidth, PictureHeight, std::move(colours)});
  };
  const auto index = [](int i) { return static_cast<uint32_t>(i); };
  const auto colourOf = [](int i) { return PicturePalette()[static_cast<size_t>(i)]; };
  auto to555 = [&](int i) {
    const uint32_t c = colourOf(i);
    return (Channel(c, 16) >> 3) << 10 | (Channel(c, 8) >> 3) << 5 | Channel(c, 0) >> 3;
  };
  auto to565 = [&](int i) {
    const uint32_t c = colourOf(i);
    return (Channel(c, 16) >> 3) << 11 | (Channel(c, 8) >> 2) << 5 | Channel(c, 0) >> 3;
  };
  auto toBgr = [&](int i) { return colourOf(i); };
  // Red in the top byte, then green, blue and an unused byte.
  auto toRgbx = [&](int i) { return colourOf(i) << 8; };

  add("1 bit", BmpFile(40, 5, 3, 1, 0, PaletteBytes(4, 2), PictureRows(1, false, [](int i) { return i & 1; })),
      PictureColours(1));
  add("4 bits", BmpFile(40, 5, 3, 4, 0, PaletteBytes(4, 16), PictureRows(4, false, index)), PictureColours());
  add("8 bits, 6 colours used", BmpFile(40, 5, 3, 8, 0, PaletteBytes(4, 6), PictureRows(8, false, index), 6),
      PictureColours());
  add("8 bits, top-down", BmpFile(40, 5, -3, 8, 0, PaletteBytes(4, 256), PictureRows(8, true, index)),
      PictureColours());
  add("16 bits 5-5-5", BmpFile(40, 5, 3, 16, 0, "", PictureRows(16, false, to555)), PictureColours());
  std::string masks565;
  for (uint32_t m : {0xF800u, 0x07E0u, 0x001Fu}) PutLe(masks565, m, 4);
  add("16 bits 5-6-5 bit fields", BmpFile(40, 5, 3, 16, 3, masks565, PictureRows(16, false, to565)),
      PictureColours());
  add("24 bits", BmpFile(40, 5, 3, 24, 0, "", PictureRows(24, false, toBgr)), PictureColours());
  add("24 bits, top-down", BmpFile(40, 5, -3, 24, 0, "", PictureRows(24, true, toBgr)), PictureColours());
  add("32 bits", BmpFile(40, 5, 3, 32, 0, "", PictureRows(32, false, toBgr)), PictureColours());
  add("32 bits, masks in a 108-byte header",
      BmpFile(108, 5, 3, 32, 3, "", PictureRows(32, false, toRgbx), 0, {0xFF000000u, 0x00FF0000u, 0x0000FF00u}),
      PictureColours());
  add("OS/2 header, 8 bits", BmpFile(12, 5, 3, 8, 0, PaletteBytes(3, 256), PictureRows(8, false, index)),
      PictureColours());
  add("OS/2 header, 4 bits", BmpFile(12, 5, 3, 4, 0, PaletteBytes(3, 16), PictureRows(4, false, index)),
      PictureColours());
  add("OS/2 header, 24 bits", BmpFile(12, 5, 3, 24, 0, "", PictureRows(24, false, toBgr)), PictureColours());

  // Run-length streams, bottom row first: runs, literals (padded to 16
  // bits), a move past a pixel left at entry 0, row ends and the end.
  // Bottom row 5 4 3 2 1: literals 5 4 3, then runs (8 bits: two runs of
  // one; 4 bits: one run of two alternating the byte's halves).
  // Middle row 0 1 1 1 0: a move right by one, a run of three, the row end.
  // Top row 1 2 3 4 5: five literals.
  const std::string rle8 = std::string("\x00\x03\x05\x04\x03\x00", 6) + std::string("\x01\x02\x01\x01\x00\x00", 6) +
                           std::string("\x00\x02\x01\x00\x03\x01\x00\x00", 8) +
                           std::string("\x00\x05\x01\x02\x03\x04\x05\x00", 8) + std::string("\x00\x01", 2);
  add("8 bits, run-length", BmpFile(40, 5, 3, 8, 1, PaletteBytes(4, 6), rle8, 6), PictureColours());
  const std::string rle4 = std::string("\x00\x03\x54\x30", 4) + std::string("\x02\x21\x00\x00", 4) +
                           std::string("\x00\x02\x01\x00\x03\x11\x00\x00", 8) +
                           std::string("\x00\x05\x12\x34\x50\x00", 6) + std::string("\x00\x01", 2);
  add("4 bits, run-length", BmpFile(40, 5, 3, 4, 2, PaletteBytes(4, 16), rle4), PictureColours());
  return all;
}

}  // namespace components::test
