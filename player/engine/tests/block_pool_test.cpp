/*
 * Checks that releaseFreeChunks gives back exactly the chunks that hold no block in use, and that
 * the pool keeps working afterwards. Each case allocates twelve blocks, so the pool peaks at three
 * chunks of four. It frees a chosen set, releases, and counts the chunks by walking the chain. It
 * then writes into the surviving blocks and allocates one more, using the global chunkRequestCount
 * to see whether a kept chunk had room. Last, it frees everything and checks through
 * poolBlocksDroppedAtDestroy that destroyPool found no block still out.
 */
#include "player/engine/block_pool.h"

#include <gtest/gtest.h>

#include <vector>

#include "player/engine/chunk_memory.h"

namespace lmr {
namespace {

// Four blocks per chunk, so twelve allocations give the three-chunk peak that every case starts
// from.
constexpr uint32_t PerChunk = 4;

// Follows next from firstChunk; a pool holding no chunk gives zero.
int ChunkCount(const BlockPool& pool) {
  int n = 0;
  for (const PoolChunk* c = pool.firstChunk; c; c = c->next) ++n;
  return n;
}

// A peak of three chunks, then blocks freed as the case says.
struct ReleaseCase {
  const char* name;
  std::vector<int> freed;  // indexes of the twelve blocks
  int chunksLeft;
};

TEST(BlockPool, ReleasingFreeChunksKeepsOnlyChunksWithBlocksInUse) {
  const ReleaseCase cases[] = {
      {"nothing freed", {}, 3},
      {"the last chunk emptied", {8, 9, 10, 11}, 2},
      {"the first chunk emptied", {0, 1, 2, 3}, 2},
      {"the middle chunk emptied, one block of the last", {4, 5, 6, 7, 11}, 2},
      {"one block left in each", {0, 1, 2, 4, 5, 6, 8, 9, 10}, 3},
      {"everything freed", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 0},
  };
  for (const ReleaseCase& c : cases) {
    SCOPED_TRACE(c.name);
    BlockPool pool;
    pool.initPool(sizeof(int64_t), PerChunk);
    std::vector<int64_t*> blocks;
    for (uint32_t i = 0; i < 3 * PerChunk; ++i) blocks.push_back(pool.alloc<int64_t>());
    for (int i : c.freed) pool.freeBlock(blocks[static_cast<size_t>(i)]);
    pool.releaseFreeChunks();
    EXPECT_EQ(ChunkCount(pool), c.chunksLeft);
    // Releasing chunks leaves blocksInUse alone, so it is twelve minus the freed count.
    EXPECT_EQ(pool.blocksInUse, 3 * PerChunk - c.freed.size());

    // The pool goes on: blocks still in use keep their values, new blocks
    // come from a chunk with room first, and everything comes back.
    std::vector<bool> live(blocks.size(), true);
    for (int i : c.freed) live[static_cast<size_t>(i)] = false;
    for (size_t i = 0; i < blocks.size(); ++i) {
      if (live[i]) *blocks[i] = static_cast<int64_t>(i);
    }
    // The request counter is global, so only its change across the next alloc is compared.
    const long requests = chunkRequestCount();
    int64_t* fresh = pool.alloc<int64_t>();
    ASSERT_NE(fresh, nullptr);
    *fresh = -1;
    // A kept chunk has room when the live blocks are fewer than the kept capacity (4 stands for
    // PerChunk). Freeing {4,5,6,7,11} leaves 7 live in 2 chunks of 4, and 7 < 8 means no request.
    // One block left in each gives 3 < 12, also room. Nothing freed gives 12 in 12, so one
    // request; everything freed keeps no chunk, so one request.
    const bool hadRoom = c.chunksLeft > 0 && static_cast<int>(3 * PerChunk - c.freed.size()) < c.chunksLeft * 4;
    EXPECT_EQ(chunkRequestCount() - requests, hadRoom ? 0 : 1);
    for (size_t i = 0; i < blocks.size(); ++i) {
      if (live[i]) {
        EXPECT_EQ(*blocks[i], static_cast<int64_t>(i));
      }
    }
    pool.freeBlock(fresh);
    for (size_t i = 0; i < blocks.size(); ++i) {
      if (live[i]) pool.freeBlock(blocks[i]);
    }
    // Every block handed out, fresh included, was freed just above, so destroyPool must not add to
    // the global drop counter.
    const long dropped = poolBlocksDroppedAtDestroy();
    pool.destroyPool();
    EXPECT_EQ(poolBlocksDroppedAtDestroy(), dropped);
  }
}

}  // namespace
}  // namespace lmr
