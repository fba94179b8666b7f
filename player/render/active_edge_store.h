// Where active edges live: records of one or two cache lines each, aligned
// so that the fields every line reads (see ActiveEdge) sit in one line. A
// frame touches every active edge on every raster line, so an edge that
// straddles two lines costs a second cache miss each time once there are
// hundreds of them. Chunks come from the platform's chunk memory, like the
// block pools', are kept until the context goes, and recycle their records
// through a free list.
#pragma once

#include <cstdint>

#include "player/engine/chunk_memory.h"

namespace lmr {

struct ActiveEdge;
struct ActiveEdgeChunk;

// Records per chunk.
constexpr int32_t ActiveEdgesPerChunk = 64;

struct ActiveEdgeStore {
  void* freeList = nullptr;             // free records, linked through their first word
  ActiveEdgeChunk* chunks = nullptr;    // every chunk, newest first
};

// A record, contents undefined; none when no chunk can be had.
ActiveEdge* AllocActiveEdge(ActiveEdgeStore& store);
void FreeActiveEdge(ActiveEdgeStore& store, ActiveEdge* edge);
// Gives every chunk back, whatever is still in use.
void DestroyActiveEdgeStore(ActiveEdgeStore& store);

}  // namespace lmr
