// The operations part of a fuzz_player input, read a byte at a time. Every
// read past the end gives 0, so any cut of an input is still a program;
// reads never fail.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

namespace fuzz {

struct Program {
  const uint8_t* bytes = nullptr;
  size_t size = 0;
  size_t at = 0;

  bool Done() const { return at >= size; }
  uint8_t Byte() { return at < size ? bytes[at++] : 0; }
  int8_t SignedByte() { return static_cast<int8_t>(Byte()); }
  int32_t Int32() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t{Byte()} << (8 * i);
    return static_cast<int32_t>(v);
  }
  // A number a page's script might pass: mostly small ones of either sign,
  // round percentages, the extremes, or any 32 bits.
  int32_t Argument() {
    const uint8_t b = Byte();
    const int32_t low = b & 0x3F;
    switch (b >> 6) {
      case 0: return low;
      case 1: return -low;
      case 2: {
        static constexpr int32_t Special[] = {0, 1, -1, 25, 50, 100, 200, 400, 1000, 65536,
                                              std::numeric_limits<int32_t>::max(),
                                              std::numeric_limits<int32_t>::min(), 0x7FFF, -0x8000};
        return Special[low % (sizeof Special / sizeof Special[0])];
      }
      default: return Int32();
    }
  }
};

}  // namespace fuzz
