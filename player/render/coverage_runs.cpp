#include "player/render/coverage_runs.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "player/engine/bitmap_image.h"
#include "player/render/color_table.h"
#include "player/render/fill_samplers.h"
#include "player/render/fill_style.h"
#include "player/render/offscreen.h"
#include "player/render/pixel_format.h"
#include "player/render/pixel_tables.h"
#include "player/render/raster_context.h"
#include "player/render/row_writer.h"

namespace lmr {

namespace {

// Bitmap and gradient fills, the types other than solid.
bool IsComputed(const FillStyle* fill) { return fill->type != FillSolid; }

// Whether any of the `count` fills is computed: their types or'ed, which
// are FillSolid only when all are. Four fills, as in most runs, without a
// loop.
static_assert(FillSolid == 0, "the types of solid fills or to FillSolid");
bool AnyComputed(FillStyle* const* slots, int32_t count) {
  int32_t types = 0;
  if (count == SubLines) {
    types = slots[0]->type | slots[1]->type | slots[2]->type | slots[3]->type;
  } else {
    for (int32_t i = 0; i < count; ++i) types |= slots[i]->type;
  }
  return types != FillSolid;
}

// A gradient without a ramp, or a bitmap fill without pixels or row table,
// paints nothing: its painter leaves its spans as they are (the same tests
// as PaintGradient's and PaintBitmap's). At edge pixels its share of the
// coverage is left out the same way, instead of showing as black.
bool PaintsNothing(const FillStyle* fill) {
  if (fill->type == FillGradient) return !fill->ramp;
  if (fill->type == FillBitmap) return !fill->bitmap || !fill->bitmap->pixels || !fill->rowTable;
  return false;
}

// The lesser of a and b by a mask: which of the span ends comes first
// follows no pattern, and compilers may make a branch of a comparison.
inline int32_t Least(int32_t a, int32_t b) { return b ^ ((a ^ b) & -static_cast<int32_t>(a < b)); }

inline Rgb Scaled(const Rgb& c, int32_t k) { return Rgb{c.red * k, c.green * k, c.blue * k}; }

inline void Add(Rgb& sum, const Rgb& c) {
  sum.red += c.red;
  sum.green += c.green;
  sum.blue += c.blue;
}

Rgb SolidColour(const FillStyle& fill) { return Rgb{fill.red, fill.green, fill.blue}; }

int32_t Clamp255(int32_t v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

Rgb ReadPixel(const RasterContext& context, int32_t x) {
  return ReadPixelColor(context.row, context.formatIndex, context.colorTable, x);
}

void StorePixel(RasterContext& context, int32_t x, int32_t r, int32_t g, int32_t b) {
  const int32_t format = context.formatIndex;
  uint32_t value;
  if (IsPaletteFormat(format)) {
    value = context.colorTable ? context.colorTable->inverseMap[InverseCell(r, g, b)] : 0;
  } else if (format == Format555) {
    value = Pack555(r, g, b);
  } else if (format == Format565) {
    value = Pack565(r, g, b);
  } else {
    value = static_cast<uint32_t>(r << 16 | g << 8 | b);
  }
  WriteStoredPixel(context.row, format, x, value);
}

// The colour of pixel x over `coverage` sixteenths, the rest white or the
// pixel's old colour, into the current row.
void Blend(RasterContext& context, int32_t x, const Rgb& sums, int32_t coverage) {
  const int32_t b = coverage < FullCoverage ? coverage : FullCoverage;
  if (context.formatIndex == Format32 && !(context.targetHasContent && b < FullCoverage)) {
    // The common case in short: the uncovered part white, stored as
    // 0x00RRGGBB.
    const int32_t white = 255 * (FullCoverage - b);
    const uint32_t value = static_cast<uint32_t>(Clamp255((sums.red + white) >> 4) << 16 |
                                                 Clamp255((sums.green + white) >> 4) << 8 |
                                                 Clamp255((sums.blue + white) >> 4));
    std::memcpy(context.row + 4 * x, &value, 4);
    return;
  }
  int32_t channel[3];
  const int32_t sum[3] = {sums.red, sums.green, sums.blue};
  if (context.targetHasContent && b < FullCoverage) {
    const Rgb old = ReadPixel(context, x);
    const int32_t before[3] = {old.red, old.green, old.blue};
    for (int32_t c = 0; c < 3; ++c) channel[c] = Clamp255((before[c] * (FullCoverage - b) + sum[c]) >> 4);
  } else {
    // The uncovered part counts as white.
    for (int32_t c = 0; c < 3; ++c) channel[c] = Clamp255((sum[c] + 255 * (FullCoverage - b)) >> 4);
  }
  StorePixel(context, x, channel[0], channel[1], channel[2]);
}

// The pixel whose partial coverage is being gathered across runs: a run
// that ends inside a pixel leaves the rest of it to the runs after it.
struct PendingPixel {
  int32_t x = -32000;  // none
  Rgb sums;
  int32_t coverage = 0;

  void flush(RasterContext& context) {
    if (coverage != 0) Blend(context, x, sums, coverage);
    coverage = 0;
    sums = Rgb{};
  }

  void add(RasterContext& context, int32_t at, const Rgb& c, int32_t width, int32_t painted) {
    if (at != x) {
      flush(context);
      x = at;
    }
    sums.red += c.red * width;
    sums.green += c.green * width;
    sums.blue += c.blue * width;
    coverage += width * painted;
  }
};

// A run: raster x [x0, x1) of a pixel row between neighbouring span ends
// (of any sub-line), with the fills of the sub-lines that have a span
// there, in sub-line order.
struct Run {
  int32_t x0;
  int32_t x1;
  FillStyle* const* slots;
  int32_t count;
  bool computed;  // a slot holds a bitmap or gradient fill
};

// The sums of the run's colours at pixel (x, v), and how many slots paint.
// A bitmap or gradient slot adds its sample at the pixel (one sample per
// fill and pixel); one that paints nothing adds nothing and counts as
// uncovered.
// The sum of the colours of a run of solid fills; four, as in most runs,
// without a loop.
inline Rgb SolidSum(const Run& run) {
  FillStyle* const* f = run.slots;
  if (run.count == SubLines) {
    return Rgb{f[0]->red + f[1]->red + f[2]->red + f[3]->red, f[0]->green + f[1]->green + f[2]->green + f[3]->green,
               f[0]->blue + f[1]->blue + f[2]->blue + f[3]->blue};
  }
  Rgb sum;
  for (int32_t i = 0; i < run.count; ++i) Add(sum, SolidColour(*f[i]));
  return sum;
}

Rgb RunColour(const Run& run, int32_t x, int32_t v, int32_t& painted) {
  Rgb sum;
  painted = run.count;
  if (!run.computed) return SolidSum(run);
  const FillStyle* previous = nullptr;
  Rgb previousSample;
  for (int32_t i = 0; i < run.count; ++i) {
    const FillStyle* fill = run.slots[i];
    if (!IsComputed(fill)) {
      Add(sum, SolidColour(*fill));
      continue;
    }
    if (PaintsNothing(fill)) {
      --painted;
      continue;
    }
    if (fill != previous) {
      previousSample = fill->type == FillBitmap ? BitmapSample(*fill, x, v) : GradientSample(*fill, x, v);
      previous = fill;
    }
    Add(sum, previousSample);
  }
  return sum;
}

// A run that is not solid: its partly covered end pixels gather in
// `pending`, its whole pixels are blended one by one.
void ResolveMixed(RasterContext& context, const Run& run, int32_t v, PendingPixel& pending) {
  // Runs lie inside the clip, at x >= 0: shifts divide.
  int32_t i = run.x0 >> 2;
  const int32_t e = run.x1 >> 2;
  const int32_t f0 = run.x0 & 3, f1 = run.x1 & 3;
  int32_t painted = run.count;
  Rgb c = run.computed ? RunColour(run, i, v, painted) : SolidSum(run);
  if (i == e) {
    pending.add(context, i, c, f1 - f0, painted);
    return;
  }
  if (f0 != 0) {
    pending.add(context, i, c, SubLines - f0, painted);
    ++i;
  }
  if (!run.computed) {
    for (int32_t x = i; x < e; ++x) Blend(context, x, Scaled(c, SubLines), SubLines * painted);
  } else {
    for (int32_t x = i; x < e; ++x) {
      const Rgb sample = RunColour(run, x, v, painted);
      if (painted > 0) Blend(context, x, Scaled(sample, SubLines), SubLines * painted);
    }
  }
  if (f1 != 0) {
    if (run.computed) c = RunColour(run, e, v, painted);
    pending.add(context, e, c, f1, painted);
  }
}

// A run one fill covers on all four sub-lines, after the runs alike that
// joined it: its whole pixels go to the fill's painter at once, its partly
// covered end pixels gather in `pending`.
// The colour sums of pixel (x, v) where a bitmap or gradient fill covers
// all four sub-lines, and how many of them paint. Out of line: the run's
// slots are set up only for these fills.
Rgb ComputedColour(FillStyle& fill, int32_t x, int32_t v, int32_t& painted) {
  FillStyle* const slots[SubLines] = {&fill, &fill, &fill, &fill};
  return RunColour(Run{x, x, slots, SubLines, true}, x, v, painted);
}

void ResolveSolid(RasterContext& context, FillStyle& fill, int32_t x0, int32_t x1, int32_t v,
                  PendingPixel& pending) {
  const bool computed = IsComputed(&fill);
  int32_t i = x0 >> 2;
  const int32_t e = x1 >> 2;
  const int32_t f0 = x0 & 3, f1 = x1 & 3;
  // The colour of the partly covered pixel at x: four slots of the fill.
  auto partial = [&](int32_t x, int32_t width) {
    int32_t painted = SubLines;
    const Rgb c = computed ? ComputedColour(fill, x, v, painted) : Scaled(SolidColour(fill), SubLines);
    pending.add(context, x, c, width, painted);
  };
  if (i == e) {
    partial(i, f1 - f0);
    return;
  }
  if (f0 != 0) {
    partial(i, SubLines - f0);
    ++i;
  }
  if (fill.painter) fill.painter(context, i, e, fill);
  if (f1 != 0) partial(e, f1);
}

// Takes a row's runs left to right and resolves them. A run one fill
// covers on all sub-lines waits: the runs after it that the same fill
// covers alike join it, and they paint as one.
struct RowRuns {
  RasterContext& context;
  int32_t v;
  PendingPixel pending;
  FillStyle* solid = nullptr;
  int32_t solidX0 = 0, solidX1 = 0;

  RowRuns(RasterContext& rowContext, int32_t row) : context(rowContext), v(row) {}

  // The run [start, stop) with the fills of the `count` sub-lines that
  // cover it, in sub-line order.
  void take(int32_t start, int32_t stop, FillStyle* const* slots, int32_t count) {
    FillStyle* first = slots[0];
    if (count == SubLines && slots[1] == first && slots[2] == first && slots[3] == first) {
      if (first == solid && start == solidX1) {
        solidX1 = stop;
        return;
      }
      if (solid) ResolveSolid(context, *solid, solidX0, solidX1, v, pending);
      solid = first;
      solidX0 = start;
      solidX1 = stop;
      return;
    }
    if (solid) {
      ResolveSolid(context, *solid, solidX0, solidX1, v, pending);
      solid = nullptr;
    }
    ResolveMixed(context, Run{start, stop, slots, count, AnyComputed(slots, count)}, v, pending);
  }

  void finish() {
    if (solid) ResolveSolid(context, *solid, solidX0, solidX1, v, pending);
    pending.flush(context);
  }
};

// The row's runs, left to right: the raster x between neighbouring ends of
// the four sub-lines' spans. Stretches without any are passed over. Each
// sub-line's spans end with an end mark at INT32_MAX, so the sweep needs no
// tests for their end, and its steps are chosen without branches: which
// sub-lines a run covers follows no pattern.
void SweepSpans(const RasterContext& context, RowRuns& runs) {
  const CoverageSpan* at[SubLines];
  int32_t x = INT32_MAX;
  for (int32_t s = 0; s < SubLines; ++s) {
    at[s] = context.spans + context.subLineStart[s];
    if (at[s]->x0 < x) x = at[s]->x0;
  }
  for (;;) {
    FillStyle* slots[SubLines];
    int32_t count = 0, stop = INT32_MAX;
    for (const CoverageSpan* span : at) {
      const bool covers = span->x0 <= x;
      slots[count] = span->fill;
      count += covers ? 1 : 0;
      const int32_t end = covers ? span->x1 : span->x0;
      stop = Least(end, stop);
    }
    if (stop == INT32_MAX) break;
    for (const CoverageSpan*& span : at) span += span->x1 == stop ? 1 : 0;
    const int32_t start = x;
    x = stop;
    if (count != 0) runs.take(start, stop, slots, count);
  }
}

// Whether every sub-line's spans cover the clip from end to end without a
// gap: some fill (the background, as a rule) is on all along.
bool SpansTile(const RasterContext& context) {
  for (int32_t s = 0; s < SubLines; ++s) {
    int32_t x = context.rasterClip.xmin;
    for (const CoverageSpan* span = context.spans + context.subLineStart[s]; span->x0 != INT32_MAX; ++span) {
      if (span->x0 != x) return false;
      x = span->x1;
    }
    if (x != context.rasterClip.xmax) return false;
  }
  return true;
}

// SweepSpans for rows whose spans tile the clip: every run is covered on
// all four sub-lines, so the next end is the least of the four spans' ends.
void SweepTiles(const RasterContext& context, RowRuns& runs) {
  const CoverageSpan* a = context.spans + context.subLineStart[0];
  const CoverageSpan* b = context.spans + context.subLineStart[1];
  const CoverageSpan* c = context.spans + context.subLineStart[2];
  const CoverageSpan* d = context.spans + context.subLineStart[3];
  int32_t x = context.rasterClip.xmin;
  for (;;) {
    const int32_t stop = Least(Least(a->x1, b->x1), Least(c->x1, d->x1));
    if (stop == INT32_MAX) break;
    FillStyle* const slots[SubLines] = {a->fill, b->fill, c->fill, d->fill};
    a += a->x1 == stop ? 1 : 0;
    b += b->x1 == stop ? 1 : 0;
    c += c->x1 == stop ? 1 : 0;
    d += d->x1 == stop ? 1 : 0;
    runs.take(x, stop, slots, SubLines);
    x = stop;
  }
}

}  // namespace

void BeginSubLine(RasterContext& context, int32_t y) {
  const int32_t s = y & (SubLines - 1);
  if (s == 0) {
    context.spanCount = 0;
    context.spansLost = context.spanCapacity == 0 && !GrowSpans(context);
  } else {
    EndSubLine(context);
  }
  context.subLineStart[s] = context.spanCount;
}

void EndSubLine(RasterContext& context) {
  // RecordRun keeps a place free, so the end mark only needs more memory
  // after a sub-line that recorded nothing.
  if (context.spanCount == context.spanCapacity && !GrowSpans(context)) {
    context.spansLost = true;
    return;
  }
  context.spans[context.spanCount++] = CoverageSpan{INT32_MAX, INT32_MAX, nullptr};
}

bool GrowSpans(RasterContext& context) {
  const int32_t capacity = context.spanCapacity > 0 ? 2 * context.spanCapacity : 256;
  void* grown = std::realloc(context.spans, sizeof(CoverageSpan) * static_cast<size_t>(capacity));
  if (!grown) return false;
  context.spans = static_cast<CoverageSpan*>(grown);
  context.spanCapacity = capacity;
  return true;
}

void BlendPixel(RasterContext& context, int32_t x, const Rgb& sums, int32_t coverage) {
  Blend(context, x, sums, coverage);
}

void ResolveRow(RasterContext& context, int32_t y) {
  const int32_t v = y / SubLines;
  SetRow(context, v);
  EndSubLine(context);
  if (context.spansLost) {
    context.spanCount = 0;  // no memory for them: the row is not drawn
    return;
  }
  RowRuns runs{context, v};
  if (SpansTile(context)) {
    SweepTiles(context, runs);
  } else {
    SweepSpans(context, runs);
  }
  runs.finish();
  context.spanCount = 0;
}

void SetRow(RasterContext& context, int32_t v) {
  context.rowY = v;
  const int32_t stored = context.bottomUp ? context.height - v - 1 : v;
  context.row = context.bits + static_cast<ptrdiff_t>(stored) * context.rowBytes;
  AdvanceErrorRows(context);
}

void ClearSpans(RasterContext& context) {
  context.spanCount = 0;
  context.spansLost = false;
  for (int32_t& start : context.subLineStart) start = 0;
}

void FreeSpans(RasterContext& context) {
  std::free(context.spans);
  context.spans = nullptr;
  context.spanCapacity = 0;
  ClearSpans(context);
}

}  // namespace lmr
