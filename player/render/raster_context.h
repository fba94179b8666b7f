// The scan converter's state: one per display list (embedded in it). Turns
// the edges of every object that touches the clip into pixels of the target
// in one pass, top to bottom, painting each pixel once.
//
// Call order per frame: BeginFrame, then AddEdges any number of times
// (FlushFrame between them paints what is there so far), then PaintFrame.
// Active edges and coverage spans exist only inside PaintFrame; the edge
// table holds edges only between BeginFrame and PaintFrame.
#pragma once

#include <cstddef>
#include <cstdint>

#include "player/engine/block_pool.h"
#include "player/engine/records.h"
#include "player/render/active_edge_store.h"
#include "player/render/fill_ranks.h"

namespace lmr {

struct ActiveEdge;
struct ColorTable;
struct CoverageSpan;
struct Edge;
struct FillStyle;
struct Offscreen;

// An edge added for the frame and the edge-table row it starts in.
struct FiledEdge {
  Edge* edge;
  int32_t row;
};

// Blocks per chunk of the context's pools.
constexpr uint32_t RampsPerChunk = 16;

// RasterContext::ditherLevel
constexpr int32_t DitherOrdered = 1;
constexpr int32_t DitherDiffusion = 2;

struct RasterContext {
  bool antialias = false;         // raster units are quarter pixels
  bool targetHasContent = false;  // partly covered pixels blend with the target
  bool smoothBitmaps = false;     // bitmap fills sample bilinearly
  int32_t ditherLevel = DitherOrdered;
  bool hasEdges = false;  // edges were added since the last reset
  Offscreen* target = nullptr;
  ColorTable* colorTable = nullptr;
  bool greyTable = false;  // every colour of colorTable is a grey
  Rect rasterClip;  // raster units: the pixel clip, times 4 with antialias
  Rect clip;        // pixels: the target's area intersected with the area asked for

  // The fills that are on: by rank when byRank, else in the active-fill
  // list (linked through activeNext), whose fills that went off leave it
  // when the top is next looked for.
  FillRanks fillRanks;
  bool byRank = false;
  FillStyle* activeFills = nullptr;
  int32_t activeFillCount = 0;       // fills in that list
  FillStyle* topFill = nullptr;      // the fill being painted
  int32_t topRank = -1;              // byRank: its rank; -1 for none
  int32_t topStart = 0;              // raster x where topFill became the top

  // Error-diffusion rows: errorRowLength triples (red, green, blue) each,
  // for pixels -1 to width. Made on first use in a frame, freed by
  // PaintFrame.
  int32_t* errorRows = nullptr;
  int32_t errorRowLength = 0;
  int32_t* errorCurrent = nullptr;  // entry of pixel -1 of the current row
  int32_t* errorNext = nullptr;

  // The active edges, in x order once sorted, and their crossings entry
  // for entry: activeCapacity entries each, kept from frame to frame.
  ActiveEdge** activeEdges = nullptr;
  int32_t* activeXs = nullptr;
  int32_t activeCount = 0;
  int32_t activeCapacity = 0;
  // The edge table. AddEdges files every edge with its start row (a row
  // of the clip, 0 = top) and counts the edges of each row in
  // edgeTable[row]; PaintFrame orders them by row into rowEdges, and
  // edgeTable[row] then holds where the row's edges begin (edgeTable[rows]:
  // where they end). Within a row the edge filed last comes first. The
  // arrays are kept from frame to frame.
  int32_t* edgeTable = nullptr;       // edgeTableRows + 1 entries in use
  int32_t edgeTableRows = 0;          // rows in use this frame
  int32_t edgeTableCapacity = 0;      // entries the table has room for
  FiledEdge* filedEdges = nullptr;    // in the order filed
  Edge** rowEdges = nullptr;          // by start row
  int32_t filedCount = 0;
  int32_t filedCapacity = 0;          // entries of both arrays
  int32_t currentLine = 0;            // raster y being converted

  // With antialias only: the current pixel row's spans, sub-line after
  // sub-line, each sub-line's ending with an end mark; sub-line s's start
  // at subLineStart[s]. The memory is kept from frame to frame and grows
  // only when a row needs more. spansLost: a sub-line's end mark found no
  // memory, and the row is not drawn.
  CoverageSpan* spans = nullptr;
  int32_t spanCount = 0;
  int32_t spanCapacity = 0;
  int32_t subLineStart[4] = {0, 0, 0, 0};
  bool spansLost = false;

  ActiveEdgeStore activeEdgeStore;
  BlockPool rampPool;  // RampBytes per block

  // Copied from the target by BeginFrame.
  bool bottomUp = false;
  uint8_t* bits = nullptr;
  int32_t rowBytes = 0;
  int32_t formatIndex = 0;
  int32_t width = 0;
  int32_t height = 0;

  uint8_t* row = nullptr;  // the target row being written (SetRow)
  int32_t rowY = 0;        // its pixel row, top = 0

  RasterContext() = default;
  RasterContext(const RasterContext&) = delete;
  RasterContext& operator=(const RasterContext&) = delete;
};

// Sets up the pools and the shared sampling tables; all flags clear,
// ordered dither.
void InitRasterContext(RasterContext& context);
// Frees the edge table and error rows and destroys the pools.
void DestroyRasterContext(RasterContext& context);
// Between frames: gives back the working memory kept from frame to frame
// (edge table, filed and active edges, coverage spans, error rows, fill
// ranks, unused ramp chunks), which grows to the largest frame drawn; the
// next frame takes what it needs again.
void ReleaseRasterMemory(RasterContext& context);

// Binds the target and clip (pixels) for a frame and resets the edge state.
// ditherLevel: DitherOrdered or DitherDiffusion.
void BeginFrame(RasterContext& context, Offscreen& target, const Rect& pixelClip, bool antialias,
                bool smoothBitmaps, int32_t ditherLevel);
// Files every edge of the list (linked by `next`) that meets the raster
// clip into the edge table by its start row.
void AddEdges(RasterContext& context, Edge* first);
// Paints what was added so far and starts again; later partly covered
// pixels blend with what is then in the target.
void FlushFrame(RasterContext& context);
// Converts everything added since the last reset into pixels.
void PaintFrame(RasterContext& context);

}  // namespace lmr
