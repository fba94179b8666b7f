#include "player/host/print_size.h"

namespace lmr {

PrintSize printBitmapSize(int32_t width, int32_t height, bool mono) {
  if (width <= 0 || height <= 0) return PrintSize{};
  // In 64 bits: a large area's byte count must not wrap below the limit.
  int64_t w = width;
  int64_t h = height;
  for (;;) {
    const int64_t bytes = mono ? w * h / 8 : w * h * 3;
    if (bytes < PrintBitmapBytes) break;
    w /= 2;
    h /= 2;
  }
  if (w <= 0 || h <= 0) return PrintSize{};
  return PrintSize{static_cast<int32_t>(w), static_cast<int32_t>(h)};
}

}  // namespace lmr
