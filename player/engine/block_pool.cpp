/*
 * Hands out fixed-size blocks from chunks that hold blocksPerChunk slots each. Every slot starts
 * with a pointer to its chunk, so freeBlock finds the owner without a search. Chunks form a doubly
 * linked list in creation order with increasing ids. currentChunk is where allocation takes from,
 * and both allocBlock and freeBlock steer it toward the oldest chunk with room. initPool must run
 * before allocBlock, which returns null while slotSize is 0.
 */
#include "player/engine/block_pool.h"

#include <cstring>

namespace lmr {

namespace {

// Slots hold a chunk pointer followed by the block; blocks stay aligned for
// any record of pointers and 32-bit fields.
constexpr size_t SlotAlign = alignof(void*) > 8 ? alignof(void*) : 8;

// Summed over all pools in the process; only destroyPool adds to it.
long droppedAtDestroy = 0;

// The chunk header rounded up to a SlotAlign multiple, so the first slot stays aligned; with
// SlotAlign 8, a 44-byte header would take 48.
size_t headerSize() { return (sizeof(PoolChunk) + SlotAlign - 1) / SlotAlign * SlotAlign; }

// Free slots link through their block's first word.
void*& nextFree(void* slot) { return *reinterpret_cast<void**>(static_cast<char*>(slot) + SlotAlign); }

}  // namespace

// Any earlier chunks are destroyed first, and blocks still in use then count as dropped.
void BlockPool::initPool(size_t blockSize, uint32_t perChunk) {
  destroyPool();
  // A free block must hold the next-free pointer in its first word.
  if (blockSize < sizeof(void*)) blockSize = sizeof(void*);
  // One SlotAlign prefix for the chunk pointer plus the block rounded up; with SlotAlign 8, a
  // 20-byte block gives 8 + 24 = 32.
  size_t slot = SlotAlign + (blockSize + SlotAlign - 1) / SlotAlign * SlotAlign;
  slotSize = static_cast<uint32_t>(slot);
  blocksPerChunk = perChunk > 0 ? perChunk : 1;
  nextChunkId = 0;
}

void* BlockPool::allocBlock() {
  if (slotSize == 0) return nullptr;
  // When the current chunk is full, the scan starts at the oldest chunk; a new chunk is made only
  // if none has room.
  if (currentChunk && !currentChunk->freeList) {
    currentChunk = nullptr;
    for (PoolChunk* c = firstChunk; c; c = c->next) {
      if (c->freeList) {
        currentChunk = c;
        break;
      }
    }
  }
  if (!currentChunk) {
    ChunkMemory memory;
    // For example, 32-byte slots and 32 blocks give 1024 bytes after the header; the header itself
    // lives at the start of the chunk's memory.
    if (!allocChunk(headerSize() + size_t{slotSize} * blocksPerChunk, memory)) return nullptr;
    auto* chunk = static_cast<PoolChunk*>(memory.address);
    chunk->next = nullptr;
    chunk->previous = lastChunk;
    chunk->memory = memory;
    chunk->blocksUsed = 0;
    chunk->id = nextChunkId++;
    if (lastChunk) {
      lastChunk->next = chunk;
    } else {
      firstChunk = chunk;
    }
    lastChunk = chunk;
    // Thread the slots into the free list in address order.
    char* slots = static_cast<char*>(memory.address) + headerSize();
    chunk->freeList = slots;
    for (uint32_t i = 0; i < blocksPerChunk; ++i) {
      char* slot = slots + size_t{i} * slotSize;
      *reinterpret_cast<PoolChunk**>(slot) = chunk;
      nextFree(slot) = i + 1 < blocksPerChunk ? slot + slotSize : nullptr;
    }
    currentChunk = chunk;
  }
  // Pops the first free slot, and the caller receives the address just past its chunk pointer.
  void* slot = currentChunk->freeList;
  currentChunk->freeList = nextFree(slot);
  ++currentChunk->blocksUsed;
  ++blocksInUse;
  return static_cast<char*>(slot) + SlotAlign;
}

void BlockPool::freeBlock(void* block) {
  if (!block) return;
  // Undoes allocBlock's offset to reach the chunk pointer, so block must come from this pool.
  char* slot = static_cast<char*>(block) - SlotAlign;
  PoolChunk* chunk = *reinterpret_cast<PoolChunk**>(slot);
  nextFree(slot) = chunk->freeList;
  chunk->freeList = slot;
  --chunk->blocksUsed;
  --blocksInUse;
  // A lower id means an older chunk, so allocation moves back to the oldest chunk known to have
  // room.
  if (!currentChunk || chunk->id < currentChunk->id) currentChunk = chunk;
}

void BlockPool::releaseFreeChunks() {
  PoolChunk* c = firstChunk;
  while (c) {
    PoolChunk* next = c->next;
    // Unlinking fixes firstChunk or lastChunk when c is at an end.
    if (c->blocksUsed == 0) {
      (c->previous ? c->previous->next : firstChunk) = c->next;
      (c->next ? c->next->previous : lastChunk) = c->previous;
      if (currentChunk == c) currentChunk = nullptr;
      // The memory record is copied out first because the header lives inside the memory being
      // freed.
      ChunkMemory memory = c->memory;
      freeChunk(memory);
    }
    c = next;
  }
  // The oldest chunk with room, as allocBlock prefers.
  if (!currentChunk) {
    for (PoolChunk* k = firstChunk; k && !currentChunk; k = k->next) {
      if (k->freeList) currentChunk = k;
    }
  }
  // Ids start again from 0 only once no chunk is left.
  if (!firstChunk) nextChunkId = 0;
}

long poolBlocksDroppedAtDestroy() { return droppedAtDestroy; }

void BlockPool::destroyPool() {
  // Outstanding blocks are counted before their chunks go; pointers to them become invalid.
  droppedAtDestroy += blocksInUse;
  blocksInUse = 0;
  PoolChunk* c = firstChunk;
  while (c) {
    PoolChunk* next = c->next;
    ChunkMemory memory = c->memory;
    freeChunk(memory);
    c = next;
  }
  // The pool keeps slotSize, so allocBlock can make new chunks again after this.
  firstChunk = lastChunk = currentChunk = nullptr;
  nextChunkId = 0;
}

}  // namespace lmr
