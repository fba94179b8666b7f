// The stages of one frame's scan conversion, in the order PaintFrame runs
// them per raster line: new edges join the active list, the list is sorted
// by x, and the line is scanned: every edge switches its fills, and each
// change of the top fill emits the span of the previous top. The top is
// found by fill ranks (fill_ranks.h) when the frame's fills have distinct
// priorities, else by the active-fill list.
#pragma once

#include <cstdint>

#include "player/render/coverage_runs.h"
#include "player/render/raster_context.h"

namespace lmr {

struct FillStyle;

// Starts the edges of edge-table row y - ymin on line y.
void InsertNewEdges(RasterContext& context, int32_t y);
// Puts the active edges in xr order; equal xr keep their order.
void SortActiveEdges(RasterContext& context);
void ScanLine(RasterContext& context, int32_t y);

// Scans without fill ranks (context.byRank false), by the active-fill
// list: a fill was switched on at raster x: it becomes the top when it
// outranks the current one.
void FillOn(RasterContext& context, FillStyle& fill, int32_t x);
// The same: the top fill was switched off at raster x: the highest
// remaining fill takes over.
void RefreshTop(RasterContext& context, int32_t x);
// Paints the top fill's span [topStart, x), cut to the clip.
void PaintSpan(RasterContext& context, int32_t x);
// Paints the fill's span [from, x), cut to the clip.
void PaintFillSpan(RasterContext& context, FillStyle& fill, int32_t from, int32_t x);

// Hands the top fill's span [topStart, x) to its painter (PaintSpan), or
// records it in the coverage runs with anti-aliasing.
inline void EmitSpan(RasterContext& context, int32_t x) {
  if (!context.topFill) return;
  if (context.antialias) {
    RecordRun(context, context.topStart, x);
  } else {
    PaintSpan(context, x);
  }
}

// Heap allocations made so far to grow the arrays the scan converter keeps
// from frame to frame: edge tables and active edges (all contexts).
// Growing happens only when a frame needs more than any before it.
long scanArrayGrowthCount();

}  // namespace lmr
