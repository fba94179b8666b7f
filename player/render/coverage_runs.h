// Anti-aliasing: every sub-line of a pixel row records the spans of raster
// x where each fill was on top; after the fourth sub-line the row's spans
// are swept together into runs and resolved into pixels with a coverage of
// 0 to 16 sixteenths.
#pragma once

#include <cstdint>

#include "player/engine/records.h"
#include "player/render/raster_context.h"

namespace lmr {

struct FillStyle;

constexpr int32_t SubLines = 4;  // sub-lines (and sub-columns) per pixel
constexpr int32_t FullCoverage = SubLines * SubLines;

// One recorded span: raster x [x0, x1) of one sub-line, inside the clip,
// where `fill` was on top. A sub-line's spans follow each other in x.
struct CoverageSpan {
  int32_t x0;
  int32_t x1;
  FillStyle* fill;
};

// Starts sub-line y's spans (a new pixel row's first sub-line forgets the
// spans of the row before), ending the sub-line before.
void BeginSubLine(RasterContext& context, int32_t y);
// Ends the current sub-line's spans with an end mark.
void EndSubLine(RasterContext& context);
// More span memory; false when it cannot be had.
bool GrowSpans(RasterContext& context);

// Records the fill (RecordRun: the current top fill) over raster x [a, b)
// of the current sub-line, cut to the clip. A place stays free for the end
// mark; without memory the span is lost.
inline void RecordSpan(RasterContext& context, FillStyle& fill, int32_t a, int32_t b) {
  if (a < context.rasterClip.xmin) a = context.rasterClip.xmin;
  if (b > context.rasterClip.xmax) b = context.rasterClip.xmax;
  if (a >= b) return;
  if (context.spanCount + 1 >= context.spanCapacity && !GrowSpans(context)) return;
  context.spans[context.spanCount++] = CoverageSpan{a, b, &fill};
}
inline void RecordRun(RasterContext& context, int32_t a, int32_t b) {
  if (context.topFill) RecordSpan(context, *context.topFill, a, b);
}
// Resolves the spans of the pixel row that sub-line y ends.
void ResolveRow(RasterContext& context, int32_t y);
// Writes pixel x of the current row: colour sums over `coverage`
// sixteenths, the rest white or (once the target has content) the pixel's
// old colour.
void BlendPixel(RasterContext& context, int32_t x, const Rgb& sums, int32_t coverage);
// Makes pixel row v (0 = top) the current row.
void SetRow(RasterContext& context, int32_t v);

// Forgets the recorded spans; FreeSpans also gives their memory back.
void ClearSpans(RasterContext& context);
void FreeSpans(RasterContext& context);

}  // namespace lmr
