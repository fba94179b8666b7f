#include "player/render/scan_converter.h"

#include <cstdlib>
#include <cstring>

#include "player/platform/platform.h"
#include "player/render/color_table.h"
#include "player/render/coverage_runs.h"
#include "player/render/edge.h"
#include "player/render/edge_stepper.h"
#include "player/render/fill_samplers.h"
#include "player/render/fill_style.h"
#include "player/render/offscreen.h"
#include "player/render/prefetch.h"
#include "player/render/raster_context.h"
#include "player/render/row_writer.h"

namespace lmr {

namespace {

long scanArrayGrowths = 0;

constexpr bool ClipIsEmpty(const Rect& r) { return r.xmin >= r.xmax || r.ymin >= r.ymax; }

// Edge-table rows are cleared for a new frame; the array grows (by at
// least half) only when a frame needs more rows than it holds.
void ResetEdgeState(RasterContext& context) {
  context.filedCount = 0;
  ClearFillRanks(context.fillRanks);
  context.byRank = false;
  context.topRank = -1;
  context.activeCount = 0;
  context.activeFills = nullptr;
  context.activeFillCount = 0;
  context.topFill = nullptr;
  context.topStart = 0;
  context.hasEdges = false;
  context.edgeTableRows = 0;
  if (ClipIsEmpty(context.rasterClip)) return;
  const int32_t rows = context.rasterClip.ymax - context.rasterClip.ymin + 1;
  if (rows + 1 > context.edgeTableCapacity) {
    int32_t capacity = context.edgeTableCapacity + context.edgeTableCapacity / 2;
    if (capacity < rows + 1) capacity = rows + 1;
    ++scanArrayGrowths;
    auto* table = static_cast<int32_t*>(std::malloc(sizeof(int32_t) * static_cast<size_t>(capacity)));
    if (!table) return;  // no rows: the frame paints nothing
    std::free(context.edgeTable);
    context.edgeTable = table;
    context.edgeTableCapacity = capacity;
  }
  std::memset(context.edgeTable, 0, sizeof(int32_t) * static_cast<size_t>(rows + 1));
  context.edgeTableRows = rows;
}

// Room for one more filed edge: both arrays grow by half (to at least 256
// entries), kept from frame to frame. False when the memory cannot be had.
bool RoomForFiledEdge(RasterContext& context) {
  if (context.filedCount < context.filedCapacity) return true;
  const int32_t capacity = context.filedCapacity < 256 ? 256 : context.filedCapacity + context.filedCapacity / 2;
  void* filed = std::realloc(context.filedEdges, sizeof(FiledEdge) * static_cast<size_t>(capacity));
  if (!filed) return false;
  context.filedEdges = static_cast<FiledEdge*>(filed);
  void* ordered = std::realloc(context.rowEdges, sizeof(Edge*) * static_cast<size_t>(capacity));
  if (!ordered) return false;
  context.rowEdges = static_cast<Edge**>(ordered);
  context.filedCapacity = capacity;
  ++scanArrayGrowths;
  return true;
}

// The filed edges by row, a counting sort: the counts become each row's
// end, and placing the edges in filing order, each just before the end of
// its row, puts the last filed first and leaves every row's start behind.
void OrderEdgesByRow(RasterContext& context) {
  int32_t* table = context.edgeTable;
  int32_t sum = 0;
  for (int32_t row = 0; row <= context.edgeTableRows; ++row) {
    sum += table[row];
    table[row] = sum;
  }
  for (int32_t i = 0; i < context.filedCount; ++i) {
    const FiledEdge& f = context.filedEdges[i];
    context.rowEdges[--table[f.row]] = f.edge;
  }
}

// The fill switched on at raster x outranks the top: the top's span ends.
void BecomeTop(RasterContext& context, FillStyle& fill, int32_t x) {
  EmitSpan(context, x);
  context.topFill = &fill;
  context.topStart = x;
}

// FillOn, kept small so that the scan loop takes it in: a new top is the
// rarer case.
inline void TurnOn(RasterContext& context, FillStyle& fill, int32_t x) {
  if (!context.topFill || fill.priority > context.topFill->priority) BecomeTop(context, fill, x);
  if (!fill.inActiveList) {
    fill.inActiveList = true;
    fill.activeNext = context.activeFills;
    context.activeFills = &fill;
    ++context.activeFillCount;
  }
}

// `a` when `pick`, else `b`, by masks instead of a branch: for choices that
// follow no pattern, where a mispredicted branch costs more than both.
inline uint32_t Pick(bool pick, uint32_t a, uint32_t b) { return b ^ ((a ^ b) & (0u - static_cast<uint32_t>(pick))); }
inline uintptr_t PickAddress(bool pick, uintptr_t a, uintptr_t b) {
  return b ^ ((a ^ b) & (0 - static_cast<uintptr_t>(pick)));
}
inline FillStyle* Pick(bool pick, FillStyle* a, FillStyle* b) {
  return reinterpret_cast<FillStyle*>(PickAddress(pick, reinterpret_cast<uintptr_t>(a), reinterpret_cast<uintptr_t>(b)));
}
inline FillStyle** PickLink(bool pick, FillStyle** a, FillStyle** b) {
  return reinterpret_cast<FillStyle**>(PickAddress(pick, reinterpret_cast<uintptr_t>(a), reinterpret_cast<uintptr_t>(b)));
}

// Active-fill lists this long are walked without branches. With fewer
// fills on, the branches predict well enough to cost less than the masks
// (measured: at 8 the scene of 200 shapes got slower, at 32 faster).
constexpr int32_t LongFillList = 32;

// Toggles one fill of a two-fill or even-odd edge.
inline void Toggle(RasterContext& context, FillStyle& fill, int32_t x) {
  if (fill.active != 0) {
    fill.active = 0;
    if (&fill == context.topFill) RefreshTop(context, x);
  } else {
    fill.active = 1;
    TurnOn(context, fill, x);
  }
}

// fillA's state after the edge, from `old`: toggled, or for a winding edge
// counted by its direction (ActiveEdge::add and keep).
inline int32_t NewFillState(const ActiveEdge& edge, int32_t old) {
  const int32_t keep = edge.keep;
  return ((old + edge.add) & keep) | (static_cast<int32_t>(old == 0) & ~keep);
}

// Switches the edge's fills at raster x by its kind: for a two-fill edge
// fillA then fillB toggles, for an even-odd edge fillA; a winding edge
// adds its direction to fillA's count. Either way fillA goes on when it was
// off, and off when it ends at 0.
inline void SwitchFills(RasterContext& context, ActiveEdge& edge, int32_t x) {
  FillStyle& fill = *edge.fillA;
  const int32_t old = fill.active;
  fill.active = NewFillState(edge, old);
  if (old == 0) {
    TurnOn(context, fill, x);
  } else if (fill.active == 0 && &fill == context.topFill) {
    RefreshTop(context, x);
  }
  if (edge.fillB) Toggle(context, *edge.fillB, x);
}

// Moves the edge on to the next line and keeps it as entry `kept` of the
// active arrays, or frees it when it ends on line y.
inline void AdvanceEdge(RasterContext& context, ActiveEdge** edges, int32_t* xs, ActiveEdge* e, int32_t y,
                        int32_t& kept) {
  if (y + 1 < e->endLine) {
    StepEdge(*e, y + 1);
    edges[kept] = e;
    xs[kept] = e->xr;
    ++kept;
  } else {
    FreeActiveEdge(context.activeEdgeStore, e);
  }
}

// The scan by fill ranks (fill_ranks.h), its state in locals for the
// length of a line (the context's fields would be read and written again
// around every store to a fill): which fills are on (RankBits or
// RankBytes), and the top, always the highest fill on, as fills of
// distinct priorities make it.
template <typename OnSet>
struct RankScan {
  RasterContext& context;
  OnSet onSet;
  FillStyle* const* fills;
  FillStyle* topFill;
  int32_t topStart;
  int32_t topRank;

  void emit(int32_t x) {
    if (!topFill) return;
    if (context.antialias) {
      RecordSpan(context, *topFill, topStart, x);
    } else {
      PaintFillSpan(context, *topFill, topStart, x);
    }
  }

  // The fill is on (`on`) or off after an edge at x. Whether it went on or
  // off follows no pattern, so its bit or byte is written either way; only
  // a change of the top branches. A fill that was on is at most the top, so
  // one at or above the top either went on above it, or is the top and
  // stayed on or went off.
  void put(FillStyle& fill, bool on, int32_t x) {
    const int32_t rank = fill.rank;
    onSet.put(rank, on);
    if (rank < topRank) return;
    if (on) {
      if (rank == topRank) return;
      emit(x);
      topFill = &fill;
      topStart = x;
      topRank = rank;
      return;
    }
    emit(x);
    topStart = x;
    topRank = onSet.highest(rank);
    topFill = topRank >= 0 ? fills[topRank] : nullptr;
  }
};

// ScanLine's loop by rank: the fills switch as SwitchFills switches them.
template <typename OnSet>
void ScanEdgesByRank(RasterContext& context, int32_t y, OnSet& onSet) {
  RankScan<OnSet> s{context, onSet, context.fillRanks.fills, context.topFill, context.topStart, context.topRank};
  ActiveEdge** edges = context.activeEdges;
  int32_t* xs = context.activeXs;
  const int32_t count = context.activeCount;
  int32_t kept = 0;
  for (int32_t i = 0; i < count; ++i) {
    ActiveEdge* e = edges[i];
    const int32_t x = xs[i];
    FillStyle& fill = *e->fillA;
    const int32_t state = NewFillState(*e, fill.active);
    fill.active = state;
    s.put(fill, state != 0, x);
    if (e->fillB) {
      FillStyle& second = *e->fillB;
      const int32_t toggled = second.active != 0 ? 0 : 1;
      second.active = toggled;
      s.put(second, toggled != 0, x);
    }
    AdvanceEdge(context, edges, xs, e, y, kept);
  }
  context.activeCount = kept;
  onSet = s.onSet;
  context.topFill = s.topFill;
  context.topStart = s.topStart;
  context.topRank = s.topRank;
}

// Room for one more active edge: both arrays grow by half (to at least 64
// entries), kept from frame to frame. False when the memory cannot be had.
bool RoomForActiveEdge(RasterContext& context) {
  if (context.activeCount < context.activeCapacity) return true;
  const int32_t capacity = context.activeCapacity < 64 ? 64 : context.activeCapacity + context.activeCapacity / 2;
  void* edges = std::realloc(context.activeEdges, sizeof(ActiveEdge*) * static_cast<size_t>(capacity));
  if (!edges) return false;
  context.activeEdges = static_cast<ActiveEdge**>(edges);
  void* xs = std::realloc(context.activeXs, sizeof(int32_t) * static_cast<size_t>(capacity));
  if (!xs) return false;
  context.activeXs = static_cast<int32_t*>(xs);
  context.activeCapacity = capacity;
  ++scanArrayGrowths;
  return true;
}

// Ends a frame's scan state: active edges freed, fills switched off, so that
// a shape that left a fill on does not carry it into the next frame.
void EndScan(RasterContext& context) {
  for (int32_t i = 0; i < context.activeCount; ++i) FreeActiveEdge(context.activeEdgeStore, context.activeEdges[i]);
  context.activeCount = 0;
  for (FillStyle* f = context.activeFills; f;) {
    FillStyle* next = f->activeNext;
    f->active = 0;
    f->inActiveList = false;
    f->activeNext = nullptr;
    f = next;
  }
  context.activeFills = nullptr;
  context.activeFillCount = 0;
  const FillRanks& ranks = context.fillRanks;
  for (int32_t r = 0; r < ranks.count; ++r) ranks.fills[r]->active = 0;
  context.topFill = nullptr;
  context.topRank = -1;
  ClearSpans(context);
  FreeErrorRows(context);
}

}  // namespace

long scanArrayGrowthCount() { return scanArrayGrowths; }

void InitRasterContext(RasterContext& context) {
  context.rampPool.initPool(RampBytes, RampsPerChunk);
  InitSamplingTables();
  context.antialias = false;
  context.targetHasContent = false;
  context.smoothBitmaps = false;
  context.ditherLevel = DitherOrdered;
  context.hasEdges = false;
}

void ReleaseRasterMemory(RasterContext& context) {
  std::free(context.edgeTable);
  context.edgeTable = nullptr;
  context.edgeTableCapacity = 0;
  context.edgeTableRows = 0;
  std::free(context.filedEdges);
  std::free(context.rowEdges);
  context.filedEdges = nullptr;
  context.rowEdges = nullptr;
  context.filedCount = context.filedCapacity = 0;
  FreeErrorRows(context);
  std::free(context.activeEdges);
  std::free(context.activeXs);
  context.activeEdges = nullptr;
  context.activeXs = nullptr;
  context.activeCount = context.activeCapacity = 0;
  FreeSpans(context);
  FreeFillRanks(context.fillRanks);
  DestroyActiveEdgeStore(context.activeEdgeStore);
  context.rampPool.releaseFreeChunks();
}

void DestroyRasterContext(RasterContext& context) {
  ReleaseRasterMemory(context);
  context.rampPool.destroyPool();
}

void BeginFrame(RasterContext& context, Offscreen& target, const Rect& pixelClip, bool antialias,
                bool smoothBitmaps, int32_t ditherLevel) {
  context.target = &target;
  context.colorTable = target.colorTable;
  context.greyTable = target.colorTable && HoldsOnlyGreys(*target.colorTable);
  context.bottomUp = target.bottomUp;
  context.bits = target.bits;
  context.rowBytes = target.rowBytes;
  context.formatIndex = target.formatIndex;
  context.width = target.width;
  context.height = target.height;
  context.row = nullptr;
  context.antialias = antialias;
  context.smoothBitmaps = smoothBitmaps;
  context.ditherLevel = ditherLevel == DitherDiffusion ? DitherDiffusion : DitherOrdered;

  Rect clip;
  clip.xmin = pixelClip.xmin > 0 ? pixelClip.xmin : 0;
  clip.xmax = pixelClip.xmax < target.width ? pixelClip.xmax : target.width;
  clip.ymin = pixelClip.ymin > 0 ? pixelClip.ymin : 0;
  clip.ymax = pixelClip.ymax < target.height ? pixelClip.ymax : target.height;
  if (ClipIsEmpty(clip) || !target.bits) clip = Rect{0, 0, 0, 0};
  context.clip = clip;
  const int32_t scale = antialias ? SubLines : 1;
  context.rasterClip = Rect{clip.xmin * scale, clip.xmax * scale, clip.ymin * scale, clip.ymax * scale};
  ResetEdgeState(context);
}

void AddEdges(RasterContext& context, Edge* first) {
  const Rect& r = context.rasterClip;
  if (context.edgeTableRows == 0) return;
  for (Edge* e = first; e; e = e->next) {
    // Level or inverted edges and edges without a fill switch nothing.
    if (e->y0 >= e->y1 || !e->fillA) continue;
    if (e->y0 > r.ymax || e->y1 <= r.ymin) continue;
    // Without memory the rest of the list is not drawn.
    if (!RoomForFiledEdge(context)) return;
    const int32_t row = e->y0 > r.ymin ? e->y0 - r.ymin : 0;
    context.filedEdges[context.filedCount++] = FiledEdge{e, row};
    ++context.edgeTable[row];
    FileFill(context.fillRanks, *e->fillA);
    if (e->fillB && e->kind == EdgeTwoFill) FileFill(context.fillRanks, *e->fillB);
    context.hasEdges = true;
  }
}

void FlushFrame(RasterContext& context) {
  if (!context.hasEdges) return;
  PaintFrame(context);
  ResetEdgeState(context);
  context.targetHasContent = true;
}

void PaintFrame(RasterContext& context) {
  FlushPlatformDrawing();
  if (context.edgeTableRows > 0 && context.bits) {
    OrderEdgesByRow(context);
    context.byRank = OrderFillRanks(context.fillRanks);
    for (int32_t y = context.rasterClip.ymin; y < context.rasterClip.ymax; ++y) {
      context.currentLine = y;
      InsertNewEdges(context, y);
      SortActiveEdges(context);
      ScanLine(context, y);
      if (context.antialias && (y & 3) == 3) ResolveRow(context, y);
    }
  }
  EndScan(context);
}

void InsertNewEdges(RasterContext& context, int32_t y) {
  const int32_t row = y - context.rasterClip.ymin;
  if (row < 0 || row >= context.edgeTableRows) return;
  // What the edges of the next rows read first is fetched now: the
  // records of the edges two rows on (they lie anywhere in the edge pool),
  // and the first crossings of those one row on (which start on their
  // first line), whose records came with the line before.
  const int32_t* table = context.edgeTable;
  if (row + 2 < context.edgeTableRows) {
    for (int32_t k = table[row + 2]; k < table[row + 3]; ++k) PrefetchForRead(context.rowEdges[k]);
  }
  if (row + 1 < context.edgeTableRows) {
    for (int32_t k = table[row + 1]; k < table[row + 2]; ++k) {
      const Edge* e = context.rowEdges[k];
      if (e->crossings) PrefetchForRead(e->crossings);
    }
  }
  int32_t previous = -1;  // where the edge inserted before went
  for (int32_t k = context.edgeTable[row]; k < context.edgeTable[row + 1]; ++k) {
    Edge* e = context.rowEdges[k];
    // Without memory the rest of the row never starts.
    if (!RoomForActiveEdge(context)) return;
    auto* a = AllocActiveEdge(context.activeEdgeStore);
    if (!a) return;
    StartEdge(*a, *e, y, !context.antialias);
    // Start next to the edge inserted before and walk to about the right
    // place (the edges have moved on to this line and may be out of
    // order); the sort that follows makes it exact. Among edges with equal
    // crossings the place found here is the order they keep, and that
    // order decides between fills of equal priority.
    const int32_t x = a->xr;
    const int32_t* xs = context.activeXs;
    const int32_t count = context.activeCount;
    int32_t at = 0;  // the new edge goes in before entry `at`
    if (previous >= 0) {
      int32_t after = previous;
      while (after + 1 < count && xs[after + 1] < x) ++after;
      while (after >= 0 && xs[after] > x) --after;
      at = after + 1;
    } else {
      while (at < count && xs[at] < x) ++at;
    }
    const size_t moved = static_cast<size_t>(count - at);
    std::memmove(context.activeEdges + at + 1, context.activeEdges + at, moved * sizeof(ActiveEdge*));
    std::memmove(context.activeXs + at + 1, context.activeXs + at, moved * sizeof(int32_t));
    context.activeEdges[at] = a;
    context.activeXs[at] = x;
    context.activeCount = count + 1;
    previous = at;
  }
}

void SortActiveEdges(RasterContext& context) {
  // Insertion sort in one pass: from one line to the next the edges are
  // nearly in order, so one that is out of place moves back a few steps.
  // Only strictly smaller crossings move in front, so edges with equal xr
  // keep their order: the result is the one stable order by xr.
  ActiveEdge** edges = context.activeEdges;
  int32_t* xs = context.activeXs;
  for (int32_t i = 1; i < context.activeCount; ++i) {
    const int32_t x = xs[i];
    if (x >= xs[i - 1]) continue;
    ActiveEdge* edge = edges[i];
    int32_t at = i - 1;
    while (at > 0 && xs[at - 1] > x) --at;
    for (int32_t k = i; k > at; --k) {
      edges[k] = edges[k - 1];
      xs[k] = xs[k - 1];
    }
    edges[at] = edge;
    xs[at] = x;
  }
}

void ScanLine(RasterContext& context, int32_t y) {
  if (context.antialias) {
    BeginSubLine(context, y);
  } else {
    SetRow(context, y);
  }
  if (context.byRank) {
    FillRanks& ranks = context.fillRanks;
    if (ranks.count <= RankBitsLimit) {
      ScanEdgesByRank(context, y, ranks.bits);
    } else {
      ScanEdgesByRank(context, y, ranks.bytes);
    }
    return;
  }
  // Every edge switches its fills in x order, then moves on to the next
  // line; the edges that end here leave the arrays, the others keep their
  // order.
  ActiveEdge** edges = context.activeEdges;
  int32_t* xs = context.activeXs;
  int32_t kept = 0;
  for (int32_t i = 0; i < context.activeCount; ++i) {
    ActiveEdge* e = edges[i];
    SwitchFills(context, *e, xs[i]);
    AdvanceEdge(context, edges, xs, e, y, kept);
  }
  context.activeCount = kept;
}

void FillOn(RasterContext& context, FillStyle& fill, int32_t x) { TurnOn(context, fill, x); }

void RefreshTop(RasterContext& context, int32_t x) {
  // One pass unlinks the fills that are off and keeps the highest of the
  // others; on equal priorities the first in the list (the latest on)
  // wins.
  FillStyle* best = nullptr;
  int32_t kept = 0;
  if (context.activeFillCount < LongFillList) {
    for (FillStyle** link = &context.activeFills; *link;) {
      FillStyle* f = *link;
      if (f->active == 0) {
        *link = f->activeNext;
        f->inActiveList = false;
        continue;
      }
      if (!best || f->priority > best->priority) best = f;
      link = &f->activeNext;
      ++kept;
    }
  } else {
    // Deep overlaps: which fills are off follows no pattern, so both
    // choices are made by masks, every fill's link written either way.
    uint32_t bestPriority = 0;
    FillStyle** link = &context.activeFills;
    for (FillStyle* f = *link; f;) {
      FillStyle* next = f->activeNext;
      const bool on = f->active != 0;
      *link = Pick(on, f, next);
      f->inActiveList = on;
      link = PickLink(on, &f->activeNext, link);
      const bool higher = on & ((best == nullptr) | (f->priority > bestPriority));
      best = Pick(higher, f, best);
      bestPriority = Pick(higher, f->priority, bestPriority);
      kept += on ? 1 : 0;
      f = next;
    }
  }
  context.activeFillCount = kept;
  if (best != context.topFill) {
    if (context.topFill) EmitSpan(context, x);
    context.topFill = best;
    context.topStart = x;
  }
}

void PaintSpan(RasterContext& context, int32_t x) { PaintFillSpan(context, *context.topFill, context.topStart, x); }

void PaintFillSpan(RasterContext& context, FillStyle& fill, int32_t from, int32_t x) {
  const int32_t start = from > context.clip.xmin ? from : context.clip.xmin;
  const int32_t end = x < context.clip.xmax ? x : context.clip.xmax;
  if (start < end && fill.painter) fill.painter(context, start, end, fill);
}

}  // namespace lmr
