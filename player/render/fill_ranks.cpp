#include "player/render/fill_ranks.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "player/render/fill_style.h"

namespace lmr {

void ClearFillRanks(FillRanks& ranks) {
  ranks.count = 0;
  ranks.lost = false;
  ranks.bits = RankBits{};
  ranks.bytes.blocks = 0;
}

void FileFill(FillRanks& ranks, FillStyle& fill) {
  // Filed already when its rank names it: a rank left from another scan
  // is out of range or names another fill.
  const int32_t rank = fill.rank;
  if (rank >= 0 && rank < ranks.count && ranks.fills[rank] == &fill) return;
  if (ranks.count == ranks.capacity) {
    const int32_t capacity = ranks.capacity < 64 ? 64 : ranks.capacity + ranks.capacity / 2;
    void* grown = std::realloc(ranks.fills, sizeof(FillStyle*) * static_cast<size_t>(capacity));
    if (!grown) {
      ranks.lost = true;
      return;
    }
    ranks.fills = static_cast<FillStyle**>(grown);
    ranks.capacity = capacity;
  }
  fill.rank = ranks.count;
  ranks.fills[ranks.count++] = &fill;
}

bool OrderFillRanks(FillRanks& ranks) {
  ranks.bits = RankBits{};
  ranks.bytes.blocks = 0;
  if (ranks.lost || ranks.count > MaxFillRanks) return false;
  FillStyle** fills = ranks.fills;
  const int32_t count = ranks.count;
  if (count == 0) return true;
  std::sort(fills, fills + count, [](const FillStyle* a, const FillStyle* b) { return a->priority < b->priority; });
  for (int32_t r = 1; r < count; ++r) {
    if (fills[r]->priority == fills[r - 1]->priority) return false;
  }
  if (count > RankBitsLimit) {
    const int32_t bytes = (count + 63) / 64 * 64;
    if (bytes > ranks.byteCapacity) {
      void* grown = std::realloc(ranks.bytes.on, static_cast<size_t>(bytes));
      if (!grown) return false;
      ranks.bytes.on = static_cast<uint8_t*>(grown);
      ranks.byteCapacity = bytes;
    }
    std::memset(ranks.bytes.on, 0, static_cast<size_t>(bytes));
  }
  for (int32_t r = 0; r < count; ++r) fills[r]->rank = r;
  return true;
}

int32_t HighestRankOn(const uint8_t* on, uint64_t& blocks, int32_t from) {
  // Eight flags at a time, down from the word of `from`: most are off.
  int32_t word = from >> 3;
  while (word >= 0) {
    uint64_t eight;
    std::memcpy(&eight, on + 8 * word, 8);
    if (eight != 0) {
      for (int32_t k = 8 * word + 7;; --k) {
        if (on[k] != 0) return k;
      }
    }
    if ((word & 7) != 0) {
      --word;
      continue;
    }
    // The block is empty: on to the highest lower one that may not be.
    const int32_t block = word >> 3;
    blocks &= ~(uint64_t{1} << block);
    const uint64_t lower = blocks & ((uint64_t{1} << block) - 1);
    if (lower == 0) return -1;
    word = 8 * HighestBit(lower) + 7;
  }
  return -1;
}

void FreeFillRanks(FillRanks& ranks) {
  std::free(ranks.fills);
  std::free(ranks.bytes.on);
  ranks = FillRanks{};
}

}  // namespace lmr
