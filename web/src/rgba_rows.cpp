/*
 * Converts one area of a 32-bit offscreen into packed, opaque canvas RGBA bytes.
 */
#include "web/src/rgba_rows.h"

namespace lmr {

void copyRgbaRows(const Offscreen& offscreen, const Rect& area, uint8_t* out) {
  for (int32_t y = area.ymin; y < area.ymax; ++y) {
    const uint8_t* row = OffscreenRow(offscreen, y);
    // Bytes 2, 1, 0 give red, green and blue.
    for (const uint8_t* p = row + 4 * area.xmin; p < row + 4 * area.xmax; p += 4) {
      *out++ = p[2];
      *out++ = p[1];
      *out++ = p[0];
      *out++ = 0xFF;
    }
  }
}

}  // namespace lmr
