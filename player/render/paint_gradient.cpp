#include <cstddef>
#include <cstring>

#include "player/engine/geometry.h"
#include "player/render/fill_samplers.h"
#include "player/render/fill_style.h"
#include "player/render/offscreen.h"
#include "player/render/raster_context.h"
#include "player/render/row_writer.h"
#include "player/render/sampling_tables.h"

namespace lmr {

namespace {

// Gradient space: gradient units with 8 fraction bits; the standard square
// spans -16384 to +16384 units, so the ramp index steps every 64 units
// (1 << 14 in these coordinates).
constexpr int32_t RampLast = RampEntries - 1;  // 256
constexpr int32_t IndexShift = 14;

// Linear: gradient x from -16384 to +16384 onto entries 0 to 256.
int32_t LinearIndex(int64_t gx) {
  const int64_t i = (gx >> 15) + 128;
  return i < 0 ? 0 : i > RampLast ? RampLast : static_cast<int32_t>(i);
}

// Radial, by the table-based vector length: the start of each chunk and
// the anti-aliasing samples.
int32_t RadialIndexApprox(int64_t gx, int64_t gy) {
  const int32_t i = vecLength(Vector{SaturateToInt32(gx), SaturateToInt32(gy)}) >> IndexShift;
  return i > RampLast ? RampLast : i;
}

// Coordinates in index steps for the squared distance; anything beyond the
// ramp's end is as good as the end, so they are capped where squares still
// fit comfortably.
int64_t IndexSteps(int64_t g) {
  const int64_t s = g >> IndexShift;
  constexpr int64_t Cap = 1 << 20;
  return s > Cap ? Cap : s < -Cap ? -Cap : s;
}

Rgb RampColour(const uint8_t* ramp, int32_t index) {
  const uint8_t* e = ramp + 4 * index;
  return Rgb{e[0], e[1], e[2]};
}

// Pixels [x, x + n) from the ramp through the row writer, which reduces and
// dithers them. Its own function: the colours' array is set up on every
// call, which 32-bit rows need not pay.
void WriteRampColours(RasterContext& context, int32_t x, int32_t n, const uint8_t* ramp, const int32_t* indices) {
  Rgb colours[RowChunkPixels];
  for (int32_t k = 0; k < n; ++k) colours[k] = RampColour(ramp, indices[k]);
  WriteRow(context, x, x + n, colours);
}

}  // namespace

void PaintGradient(RasterContext& context, int32_t startX, int32_t endX, FillStyle& fill) {
  if (startX >= endX || !fill.ramp) return;
  const Point origin =
      transformPoint(fill.inverse, Point{PixelToFraction(startX, 8), PixelToFraction(context.rowY, 8)});
  int64_t gx = origin.x, gy = origin.y;
  const int64_t dgx = fill.inverse.a >> 8, dgy = fill.inverse.b >> 8;
  const bool radial = fill.gradientKind == FillTypeRadial;
  // 32-bit rows take the ramp's colours directly; other formats go
  // through the row writer, which reduces and dithers them.
  const bool direct = context.formatIndex == Format32 && context.row && startX >= 0 && endX <= context.width;
  int32_t indices[RowChunkPixels];
  for (int32_t x = startX; x < endX; x += RowChunkPixels) {
    const int32_t n = endX - x < RowChunkPixels ? endX - x : RowChunkPixels;
    if (radial) {
      // The index follows the previous pixel's index and change, then the
      // squares settle it on the integer square root of the distance, so
      // the search takes one or two comparisons along smooth spans.
      int32_t i = RadialIndexApprox(gx, gy), change = 0;
      for (int32_t k = 0; k < n; ++k, gx += dgx, gy += dgy) {
        const int64_t sx = IndexSteps(gx), sy = IndexSteps(gy);
        const int64_t q = sx * sx + sy * sy;
        const int32_t prior = i;
        i += change;
        i = i < 0 ? 0 : i > RampLast ? RampLast : i;
        while (SquareTable[static_cast<std::size_t>(i)] > q) --i;
        while (SquareTable[static_cast<std::size_t>(i) + 1] < q && i < RampLast) ++i;
        change = i - prior;
        indices[k] = i;
      }
    } else {
      for (int32_t k = 0; k < n; ++k, gx += dgx, gy += dgy) indices[k] = LinearIndex(gx);
    }
    if (direct) {
      uint8_t* out = context.row + 4 * x;
      for (int32_t k = 0; k < n; ++k, out += 4) {
        const uint8_t* e = fill.ramp + 4 * indices[k];
        const uint32_t v = static_cast<uint32_t>(e[0]) << 16 | static_cast<uint32_t>(e[1]) << 8 | e[2];
        std::memcpy(out, &v, 4);
      }
    } else {
      WriteRampColours(context, x, n, fill.ramp, indices);
    }
  }
}

Rgb GradientSample(const FillStyle& fill, int32_t x, int32_t y) {
  if (!fill.ramp) return Rgb{};
  const Point g = transformPoint(fill.inverse, Point{PixelToFraction(x, 8), PixelToFraction(y, 8)});
  const int32_t index = fill.gradientKind == FillTypeRadial ? RadialIndexApprox(g.x, g.y) : LinearIndex(g.x);
  return RampColour(fill.ramp, index);
}

}  // namespace lmr
