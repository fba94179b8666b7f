// Fill ranks: the fills a scan can switch, numbered in priority order, and
// which of them are on, one byte each. The top fill is then the highest
// rank on, found by looking down from the top that went off, where the
// active-fill list is walked from end to end each time the top goes off.
//
// The list decides between fills of equal priority by the order they went
// on; ranks cannot, so a scan with two fills of one priority (or more fills
// than ranks, or no memory for them) keeps the list.
#pragma once

#include <cstdint>

namespace lmr {

struct FillStyle;

// Ranks a scan can number: a block of 64 for each bit of a summary word.
constexpr int32_t MaxFillRanks = 64 * 64;

// The index of the highest bit set in v, which is not 0: by halving, for
// compilers without a count of leading zeros.
inline int32_t HighestBitByHalves(uint64_t v) {
  int32_t bit = 0;
  for (int32_t step = 32; step > 0; step >>= 1) {
    if (v >> step) {
      v >>= step;
      bit += step;
    }
  }
  return bit;
}

inline int32_t HighestBit(uint64_t v) {
#if defined(__GNUC__) || defined(__clang__)
  return 63 - __builtin_clzll(v);
#else
  return HighestBitByHalves(v);
#endif
}

// The highest rank on, -1 when none is, where no rank above `from` is on;
// clears the bits of `blocks` it finds empty on the way.
int32_t HighestRankOn(const uint8_t* on, uint64_t& blocks, int32_t from);

// Which ranks are on, for at most 128 ranks: the bits of two words, which
// a scan keeps in registers. `put` sets a rank's bit on or off; the word is
// picked by selects (conditional moves), not branches: ranks come in no
// pattern.
struct RankBits {
  uint64_t low = 0;   // ranks 0 to 63
  uint64_t high = 0;  // ranks 64 to 127

  void put(int32_t rank, bool on) {
    const uint64_t bit = uint64_t{1} << (rank & 63);
    const bool upper = rank >= 64;
    uint64_t word = upper ? high : low;
    word = (word & ~bit) | (bit & (0 - uint64_t{on}));
    high = upper ? word : high;
    low = upper ? low : word;
  }
  int32_t highest(int32_t) const {
    if (high != 0) return 64 + HighestBit(high);
    return low != 0 ? HighestBit(low) : -1;
  }
};

// Which ranks are on, for more: a byte per rank (rounded up to whole
// blocks of 64), and bit k of `blocks` set while block k (ranks 64 k to
// 64 k + 63) may have a fill on. Going on sets it; a search that finds the
// block empty clears it. Separate bytes, not bits of shared words: fills
// switched one after another would wait for each other's stores.
struct RankBytes {
  uint8_t* on = nullptr;
  uint64_t blocks = 0;

  // Sets the rank's byte on or off; going on marks its block.
  void put(int32_t rank, bool isOn) {
    on[rank] = isOn ? 1 : 0;
    blocks |= uint64_t{isOn} << (rank >> 6);
  }
  // `from`: no rank above it is on.
  int32_t highest(int32_t from) { return HighestRankOn(on, blocks, from); }
};

// Fills up to this many ranks use RankBits, more RankBytes.
constexpr int32_t RankBitsLimit = 128;

struct FillRanks {
  // Filed fills; by rank (FillStyle::rank) once ordered. Kept from frame
  // to frame, like the bytes.
  FillStyle** fills = nullptr;
  int32_t count = 0;
  int32_t capacity = 0;
  bool lost = false;  // a fill found no room: the ranks are not used

  RankBits bits;
  RankBytes bytes;
  int32_t byteCapacity = 0;
};

// Forgets the filed fills (a new scan starts).
void ClearFillRanks(FillRanks& ranks);
// Files the fill unless it is filed already. Without memory the ranks are
// lost for the scan.
void FileFill(FillRanks& ranks, FillStyle& fill);
// Orders the filed fills by priority, numbers them and sets them all off.
// False when the ranks cannot serve: equal priorities, too many fills, or
// no memory.
bool OrderFillRanks(FillRanks& ranks);
void FreeFillRanks(FillRanks& ranks);

}  // namespace lmr
