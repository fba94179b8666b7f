/*
 * Decodes a BMP file with an OS/2 core or Windows info header, stored uncompressed, with bit
 * fields or run-length encoded, into an uncompressed bottom-up picture. Depths up to 8 become
 * 8-bit palette indices and deeper ones become 32-bit 0x00RRGGBB, together with a matching 40-byte
 * info header and, in the 8-bit case, a 256-entry palette. ReadLayout parses and bounds-checks the
 * headers into a Layout first. DecodeBmp then caps the output size, writes header and palette, and
 * picks DecodeRunLength, DecodeIndices or DecodeColours, all of which rely on the ranges
 * ReadLayout checked.
 */
#include "pixindex/components/bmp_decode.h"

#include <cstdint>
#include <cstdlib>

namespace components {

namespace {

// Little-endian, `count` bytes at `at`; the caller has checked the bounds.
uint32_t Read(const std::string& bytes, size_t at, int count) {
  uint32_t value = 0;
  for (int i = count - 1; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
  return value;
}

void Put(std::string& bytes, size_t at, uint32_t value, int count) {
  // Writes little-endian over bytes that already exist, so the caller must have sized the string
  // first.
  for (int i = 0; i < count; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<char>(value >> (8 * i) & 0xFF);
}

constexpr size_t FileHeaderBytes = 14;
constexpr uint32_t CoreHeaderBytes = 12;  // OS/2: 16-bit sides, 3-byte palette entries
constexpr uint32_t InfoHeaderBytes = 40;
constexpr uint32_t MaskedHeaderBytes = 52;  // the colour masks inside the header
constexpr uint32_t CompressionNone = 0;
constexpr uint32_t CompressionRle8 = 1;
constexpr uint32_t CompressionRle4 = 2;
constexpr uint32_t CompressionBitFields = 3;
constexpr int32_t PaletteEntries = 256;

// Row bytes padded to four, e.g. width 5 at 4 bits: (20 + 31) / 32 * 4 = 4; at 8 bits: (40 + 31) /
// 32 * 4 = 8.
size_t Stride(int32_t width, uint32_t bits) { return (static_cast<size_t>(width) * bits + 31) / 32 * 4; }

// What the file's headers say, checked against its size.
struct Layout {
  int32_t width = 0;
  int32_t height = 0;  // rows; positive
  bool topDown = false;
  uint32_t bits = 0;
  uint32_t compression = CompressionNone;
  uint32_t masks[3] = {};  // red, green, blue of 16- and 32-bit pixels
  size_t paletteAt = 0;
  uint32_t paletteEntries = 0;
  uint32_t paletteEntryBytes = 4;
  size_t pixelsAt = 0;
  size_t pixelsEnd = 0;
};

// Core headers have no compression field, so they arrive here as uncompressed and may use only 1,
// 4, 8 or 24 bits.
bool ValidBits(uint32_t bits, uint32_t compression, bool core) {
  switch (compression) {
    case CompressionNone:
      return bits == 1 || bits == 4 || bits == 8 || bits == 24 || (!core && (bits == 16 || bits == 32));
    case CompressionRle8: return bits == 8;
    case CompressionRle4: return bits == 4;
    case CompressionBitFields: return bits == 16 || bits == 32;
    default: return false;
  }
}

bool ReadLayout(const std::string& bytes, Layout& layout) {
  // Eighteen bytes are needed to read the header size at offset 14.
  if (bytes.size() < FileHeaderBytes + 4 || bytes[0] != 'B' || bytes[1] != 'M') return false;
  const uint32_t headerBytes = Read(bytes, 14, 4);
  if (headerBytes != CoreHeaderBytes && headerBytes < InfoHeaderBytes) return false;
  // Past this check every fixed field read below lies inside the file: a core header ends at byte
  // 26 and an info header at byte 54 or later.
  if (headerBytes > bytes.size() - FileHeaderBytes) return false;
  const bool core = headerBytes == CoreHeaderBytes;
  int32_t width = 0, height = 0;
  uint32_t planes = 0, colours = 0, imageBytes = 0;
  if (core) {
    // Core sides are unsigned 16-bit values, so the height is never negative and core pictures are
    // always bottom-up.
    width = static_cast<int32_t>(Read(bytes, 18, 2));
    height = static_cast<int32_t>(Read(bytes, 20, 2));
    planes = Read(bytes, 22, 2);
    layout.bits = Read(bytes, 24, 2);
    layout.paletteEntryBytes = 3;
  } else {
    width = static_cast<int32_t>(Read(bytes, 18, 4));
    height = static_cast<int32_t>(Read(bytes, 22, 4));
    planes = Read(bytes, 26, 2);
    layout.bits = Read(bytes, 28, 2);
    layout.compression = Read(bytes, 30, 4);
    imageBytes = Read(bytes, 34, 4);
    colours = Read(bytes, 46, 4);
  }
  if (planes != 1 || width <= 0 || width > MaxBmpSide || height == 0 || height < -MaxBmpSide ||
      height > MaxBmpSide || !ValidBits(layout.bits, layout.compression, core)) {
    return false;
  }
  const bool runLength = layout.compression == CompressionRle8 || layout.compression == CompressionRle4;
  // Run-length pictures are stored bottom-up only.
  if (height < 0 && runLength) return false;
  layout.width = width;
  layout.height = std::abs(height);
  layout.topDown = height < 0;

  layout.paletteAt = FileHeaderBytes + headerBytes;
  // The masks always start at byte 54: inside a header of 52 bytes or more, or just after a
  // 40-byte one, in which case the palette moves 12 bytes further on.
  if (layout.compression == CompressionBitFields) {
    size_t masksAt = FileHeaderBytes + InfoHeaderBytes;
    if (headerBytes < MaskedHeaderBytes) {
      // The three masks follow a 40-byte header.
      if (layout.paletteAt + 12 > bytes.size()) return false;
      layout.paletteAt += 12;
    }
    for (int c = 0; c < 3; ++c) layout.masks[c] = Read(bytes, masksAt + 4 * static_cast<size_t>(c), 4);
  } else if (layout.bits == 16) {
    layout.masks[0] = 0x7C00;
    layout.masks[1] = 0x03E0;
    layout.masks[2] = 0x001F;
  } else if (layout.bits == 32) {
    layout.masks[0] = 0xFF0000;
    layout.masks[1] = 0x00FF00;
    layout.masks[2] = 0x0000FF;
  }
  if (layout.bits <= 8) {
    const uint32_t most = 1u << layout.bits;
    // A colour count of 0 means the full 2^bits palette. Deeper pictures keep 0 entries, so any
    // count they declare is ignored and paletteEnd equals paletteAt.
    layout.paletteEntries = colours == 0 ? most : colours;
    if (layout.paletteEntries > most) return false;
  }
  const size_t paletteEnd =
      layout.paletteAt + static_cast<size_t>(layout.paletteEntries) * layout.paletteEntryBytes;
  const uint32_t pixelOffset = Read(bytes, 10, 4);
  if (paletteEnd > bytes.size() || pixelOffset < paletteEnd || pixelOffset > bytes.size()) return false;
  layout.pixelsAt = pixelOffset;
  if (runLength) {
    // The stream may end before the file does; it never reaches past it.
    const size_t left = bytes.size() - pixelOffset;
    // A stated image size of 0, or one larger than what remains, yields the rest of the file. For
    // example, with 100 bytes left and an image size of 60, the stream ends 60 bytes after the
    // offset.
    layout.pixelsEnd = pixelOffset + (imageBytes != 0 && imageBytes < left ? imageBytes : left);
  } else {
    const size_t rows = Stride(width, layout.bits) * static_cast<size_t>(layout.height);
    // Comparing against the remaining bytes rather than adding to the offset avoids wrapping;
    // pixelOffset is at most the size here.
    if (rows > bytes.size() - pixelOffset) return false;
    layout.pixelsEnd = pixelOffset + rows;
  }
  return true;
}

// A channel of a masked pixel, scaled to 0 to 255; a mask of no bits gives 0.
uint32_t Channel(uint32_t pixel, uint32_t mask) {
  if (mask == 0) return 0;
  int shift = 0;
  while (!(mask >> shift & 1)) ++shift;
  const uint64_t most = mask >> shift;
  const uint64_t value = (pixel & mask) >> shift;
  // Scaled with rounding, e.g. mask 0x03E0: shift 5, most 31; a value of 16 gives (4080 + 15) / 31
  // = 132 and a value of 31 gives 255.
  return static_cast<uint32_t>((value * 255 + most / 2) / most);
}

// Picture row `row` as the file stores it (0 is the bottom row of a
// bottom-up file, the top row of a top-down one), in the output's rows.
size_t OutputRow(const Layout& layout, int32_t row) {
  return static_cast<size_t>(layout.topDown ? layout.height - 1 - row : row);
}

void DecodeIndices(const std::string& bytes, const Layout& layout, DecodedBmp& out) {
  const size_t stride = Stride(layout.width, layout.bits);
  const size_t outStride = Stride(layout.width, 8);
  // The leftmost pixel sits in the high bits: at 4 bits, x = 0 shifts by 4 and x = 1 by 0.
  const uint32_t perByte = 8 / layout.bits;
  const uint32_t mask = (1u << layout.bits) - 1;
  for (int32_t row = 0; row < layout.height; ++row) {
    const size_t from = layout.pixelsAt + static_cast<size_t>(row) * stride;
    char* to = &out.pixels[OutputRow(layout, row) * outStride];
    for (int32_t x = 0; x < layout.width; ++x) {
      const uint8_t byte = static_cast<uint8_t>(bytes[from + static_cast<size_t>(x) / perByte]);
      const uint32_t shift = 8 - layout.bits * (static_cast<uint32_t>(x) % perByte + 1);
      to[x] = static_cast<char>(byte >> shift & mask);
    }
  }
}

void DecodeColours(const std::string& bytes, const Layout& layout, DecodedBmp& out) {
  const size_t stride = Stride(layout.width, layout.bits);
  const size_t outStride = Stride(layout.width, 32);
  const size_t pixelBytes = layout.bits / 8;
  for (int32_t row = 0; row < layout.height; ++row) {
    const size_t from = layout.pixelsAt + static_cast<size_t>(row) * stride;
    const size_t to = OutputRow(layout, row) * outStride;
    for (int32_t x = 0; x < layout.width; ++x) {
      // Reads 2, 3 or 4 bytes little-endian; the blue, green, red byte order of 24-bit pixels
      // therefore comes out directly as 0xRRGGBB.
      const uint32_t pixel = Read(bytes, from + static_cast<size_t>(x) * pixelBytes, static_cast<int>(pixelBytes));
      uint32_t red = pixel >> 16 & 0xFF, green = pixel >> 8 & 0xFF, blue = pixel & 0xFF;  // 24 bits
      if (layout.bits != 24) {
        red = Channel(pixel, layout.masks[0]);
        green = Channel(pixel, layout.masks[1]);
        blue = Channel(pixel, layout.masks[2]);
      }
      // The little-endian write stores the bytes blue, green, red, 0 in the output.
      Put(out.pixels, to + 4 * static_cast<size_t>(x), red << 16 | green << 8 | blue, 4);
    }
  }
}

// The run-length stream: pairs of (count, index) runs, and after a 0 the
// escapes 0 end of row, 1 end of picture, 2 a move by (right, up), or n > 2
// literal indices padded to a 16-bit boundary. In 4-bit pictures a run
// alternates the two halves of its byte and literals are packed two a
// byte. Pixels outside the picture are dropped; pixels the stream never
// reaches keep index 0.
void DecodeRunLength(const std::string& bytes, const Layout& layout, DecodedBmp& out) {
  const bool four = layout.compression == CompressionRle4;
  const size_t outStride = Stride(layout.width, 8);
  // Clamping x at far, and ending the loop once y reaches the height, keeps additions of at most
  // 255 from overflowing.
  const int32_t far = MaxBmpSide + 1;  // beyond every picture, so moves cannot overflow
  int32_t x = 0, y = 0;
  auto put = [&](uint32_t index) {
    if (x < layout.width && y < layout.height) out.pixels[static_cast<size_t>(y) * outStride + static_cast<size_t>(x)] = static_cast<char>(index);
    if (x < far) ++x;
  };
  size_t at = layout.pixelsAt;
  const size_t end = layout.pixelsEnd;
  auto byteAt = [&bytes](size_t i) { return static_cast<uint8_t>(bytes[i]); };
  // A pair needs two bytes; a stream without its end-of-picture escape simply stops at pixelsEnd.
  while (at + 1 < end && y < layout.height) {
    const uint32_t count = byteAt(at), value = byteAt(at + 1);
    at += 2;
    if (count > 0) {
      // A 4-bit run starts with the high nibble, e.g. count 3 with value 0x12 gives indices 1, 2,
      // 1.
      for (uint32_t i = 0; i < count; ++i) put(four ? (i % 2 ? value & 0xF : value >> 4) : value);
    } else if (value == 0) {
      x = 0;
      ++y;
    } else if (value == 1) {
      break;
    } else if (value == 2) {
      // A move cut short by the end of the stream ends decoding.
      if (at + 1 >= end) break;
      x += byteAt(at);
      y += byteAt(at + 1);
      if (x > far) x = far;
      at += 2;
    } else {
      // E.g. 5 four-bit literals take 3 bytes and are padded to 4; 3 eight-bit literals take 3
      // bytes and are also padded to 4.
      const size_t literalBytes = four ? (value + 1) / 2 : value;
      // Literals stop at the stream's end; if at then passes end, the loop condition ends
      // decoding.
      for (uint32_t i = 0; i < value && at + (four ? i / 2 : i) < end; ++i) {
        const uint32_t byte = byteAt(at + (four ? i / 2 : i));
        put(four ? (i % 2 ? byte & 0xF : byte >> 4) : byte);
      }
      at += literalBytes + (literalBytes & 1);
    }
  }
}

}  // namespace

bool DecodeBmp(const std::string& bytes, DecodedBmp& out) {
  Layout layout;
  if (!ReadLayout(bytes, layout)) return false;
  const int32_t bits = layout.bits <= 8 ? 8 : 32;
  const size_t outBytes = Stride(layout.width, static_cast<uint32_t>(bits)) * static_cast<size_t>(layout.height);
  // The output size is capped before any allocation.
  if (outBytes > MaxBmpPixelBytes) return false;
  out.width = layout.width;
  out.height = layout.height;
  out.bitsPerPixel = bits;
  // Zero fill gives unreached run-length pixels index 0 and leaves row padding zero.
  out.pixels.assign(outBytes, '\0');
  out.info.assign(InfoHeaderBytes + (bits == 8 ? 4 * PaletteEntries : 0), '\0');
  Put(out.info, 0, InfoHeaderBytes, 4);
  Put(out.info, 4, static_cast<uint32_t>(layout.width), 4);
  Put(out.info, 8, static_cast<uint32_t>(layout.height), 4);
  Put(out.info, 12, 1, 2);
  Put(out.info, 14, static_cast<uint32_t>(bits), 2);
  // Offset 20 holds the image size and offset 32 the colour count; compression at 16 stays 0, and
  // the positive height marks the result bottom-up.
  Put(out.info, 20, static_cast<uint32_t>(outBytes), 4);
  if (bits == 8) {
    Put(out.info, 32, PaletteEntries, 4);
    // Both header kinds store palette entries blue first, so the three bytes are copied in order
    // and the fourth byte stays 0; entries past paletteEntries stay black.
    for (uint32_t i = 0; i < layout.paletteEntries; ++i) {
      const size_t from = layout.paletteAt + static_cast<size_t>(i) * layout.paletteEntryBytes;
      for (int c = 0; c < 3; ++c) out.info[InfoHeaderBytes + 4 * i + static_cast<size_t>(c)] = bytes[from + static_cast<size_t>(c)];
    }
  }
  if (layout.compression == CompressionRle8 || layout.compression == CompressionRle4) {
    DecodeRunLength(bytes, layout, out);
  } else if (layout.bits <= 8) {
    DecodeIndices(bytes, layout, out);
  } else {
    DecodeColours(bytes, layout, out);
  }
  return true;
}

}  // namespace components
