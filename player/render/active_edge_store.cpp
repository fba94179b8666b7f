/*
 * Hands out active-edge records from chunks of chunk memory. Each chunk starts with an
 * ActiveEdgeChunk that links it into the store and keeps its memory for freeing. Free records link
 * through their first word. An empty free list gets a new chunk whose records are threaded in.
 */
#include "player/render/active_edge_store.h"

#include <cstddef>

#include "player/render/edge_stepper.h"

namespace lmr {

// The head of a chunk; its records start at the first aligned address
// after it.
struct ActiveEdgeChunk {
  ChunkMemory memory;
  ActiveEdgeChunk* next;
};

namespace {

constexpr size_t RecordAlign = alignof(ActiveEdge);
// The extra RecordAlign bytes leave room to round the records' start up past the head.
constexpr size_t ChunkBytes = sizeof(ActiveEdgeChunk) + RecordAlign + sizeof(ActiveEdge) * ActiveEdgesPerChunk;

void*& NextFree(void* record) { return *static_cast<void**>(record); }

}  // namespace

ActiveEdge* AllocActiveEdge(ActiveEdgeStore& store) {
  if (!store.freeList) {
    ChunkMemory memory;
    if (!allocChunk(ChunkBytes, memory)) return nullptr;
    auto* chunk = static_cast<ActiveEdgeChunk*>(memory.address);
    chunk->memory = memory;
    chunk->next = store.chunks;
    store.chunks = chunk;
    const auto after = reinterpret_cast<uintptr_t>(chunk + 1);
    // Rounds up to a multiple of the alignment: with an alignment of 64, 0x1010 becomes 0x1040.
    auto* records = reinterpret_cast<char*>((after + RecordAlign - 1) / RecordAlign * RecordAlign);
    // Pushing from last to first leaves record 0 at the head of the list.
    for (int32_t i = ActiveEdgesPerChunk - 1; i >= 0; --i) {
      void* record = records + sizeof(ActiveEdge) * static_cast<size_t>(i);
      NextFree(record) = store.freeList;
      store.freeList = record;
    }
  }
  void* record = store.freeList;
  store.freeList = NextFree(record);
  return static_cast<ActiveEdge*>(record);
}

void FreeActiveEdge(ActiveEdgeStore& store, ActiveEdge* edge) {
  if (!edge) return;
  NextFree(edge) = store.freeList;
  store.freeList = edge;
}

void DestroyActiveEdgeStore(ActiveEdgeStore& store) {
  for (ActiveEdgeChunk* chunk = store.chunks; chunk;) {
    ActiveEdgeChunk* next = chunk->next;
    // Copied out before freeing, since the head lives inside the chunk it frees.
    ChunkMemory memory = chunk->memory;
    freeChunk(memory);
    chunk = next;
  }
  store = ActiveEdgeStore{};
}

}  // namespace lmr
