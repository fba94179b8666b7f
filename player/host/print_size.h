// How large a bitmap a printed movie is rendered at. A print area of the
// printer's device pixels is halved on both sides until its bitmap stays
// under PrintBitmapBytes, so a page-sized print never needs tens of
// megabytes; the printer stretches the bitmap back over the area.
#pragma once

#include <cstdint>

namespace lmr {

// Bytes a print bitmap stays below: 1 bit a pixel on a black-and-white
// printer, 3 bytes on any other.
constexpr int64_t PrintBitmapBytes = 800000;

struct PrintSize {
  int32_t width = 0;
  int32_t height = 0;
};

// The bitmap size for a print area of width x height device pixels; 0 x 0
// when the area has no pixels (a side of zero or less).
PrintSize printBitmapSize(int32_t width, int32_t height, bool mono);

}  // namespace lmr
