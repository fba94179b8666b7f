#include "player/host/print_size.h"

namespace lmr {

PrintSize printBitmapSize(int32_t width, int32_t height, bool mono) {
  if (width <= 0 || height <= 0) return PrintSize{};
  // Unsigned 64 bits: the byte count of the largest area, (2^31)^2 x 3,
  // neither wraps below the limit nor overflows.
  uint64_t w = static_cast<uint64_t>(width);
  uint64_t h = static_cast<uint64_t>(height);
  for (;;) {
    const uint64_t bytes = mono ? w * h / 8 : w * h * 3;
    if (bytes < static_cast<uint64_t>(PrintBitmapBytes)) break;
    w /= 2;
    h /= 2;
  }
  if (w == 0 || h == 0) return PrintSize{};
  return PrintSize{static_cast<int32_t>(w), static_cast<int32_t>(h)};
}

}  // namespace lmr
