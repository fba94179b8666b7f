/*
 * Tests the fill-rank machinery. It checks the halving highest-bit search against the
 * compiler-based one, and both on-set kinds (RankBits, RankBytes) against a std::set under random
 * on/off switches. It also checks that filing a fill twice adds it once and that OrderFillRanks
 * assigns ranks by ascending priority. Finally, it checks that ranks are refused on tied
 * priorities or on more than MaxFillRanks fills.
 */
#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <set>
#include <vector>

#include "player/render/fill_prepare.h"
#include "player/render/fill_ranks.h"
#include "player/render/fill_style.h"

namespace lmr::test {
namespace {

// Inputs cover each single bit, each bit with bit 0 also set, and 2000 random values with bit 0
// forced on. No input is zero.
TEST(FillRanks, HighestBitByHalvesMatchesTheCompilers) {
  std::mt19937_64 random(0x5eed);
  std::vector<uint64_t> values;
  for (int32_t bit = 0; bit < 64; ++bit) {
    values.push_back(uint64_t{1} << bit);
    values.push_back((uint64_t{1} << bit) | 1);
  }
  for (int32_t i = 0; i < 2000; ++i) values.push_back(random() >> (random() % 64) | 1);
  for (uint64_t v : values) {
    ASSERT_EQ(HighestBitByHalves(v), HighestBit(v)) << std::hex << v;
  }
}

// Both kinds of on-set against a set of ranks, through seeded switches; as
// in a scan, the highest is asked for after the highest went off. A fill
// whose winding count stays above 0 is put on again: every fourth step puts
// a rank that is on on again.
template <typename OnSet>
void CheckOnSet(OnSet& onSet, int32_t ranks, uint32_t seed) {
  std::mt19937 random(seed);
  std::set<int32_t> on;
  for (int32_t step = 0; step < 20000; ++step) {
    const int32_t rank = static_cast<int32_t>(random() % static_cast<uint32_t>(ranks));
    // A rank that is off, or any rank on every fourth step, is switched on. The rank may therefore
    // be put on while already on.
    if (on.count(rank) == 0 || step % 4 == 0) {
      onSet.put(rank, true);
      on.insert(rank);
      continue;
    }
    // The rank is on here, so on is non-empty and rbegin is valid.
    const bool wasHighest = rank == *on.rbegin();
    onSet.put(rank, false);
    on.erase(rank);
    if (!wasHighest) continue;
    const int32_t expected = on.empty() ? -1 : *on.rbegin();
    ASSERT_EQ(onSet.highest(rank), expected) << "step " << step;
  }
}

// The bit set is checked with up to 128 ranks, and the byte set from 129 up to MaxFillRanks over a
// zeroed external array.
TEST(FillRanks, OnSetsFindTheHighestRankOn) {
  for (int32_t ranks : {1, 5, 64, 65, 128}) {
    SCOPED_TRACE(ranks);
    RankBits bits;
    CheckOnSet(bits, ranks, static_cast<uint32_t>(ranks));
  }
  for (int32_t ranks : {129, 700, MaxFillRanks}) {
    SCOPED_TRACE(ranks);
    std::vector<uint8_t> bytes(static_cast<size_t>(MaxFillRanks), 0);
    RankBytes onSet;
    onSet.on = bytes.data();
    CheckOnSet(onSet, ranks, static_cast<uint32_t>(ranks));
  }
}

// A deque keeps the references returned by add valid as more fills are appended. The destructor
// frees what the ranks allocated.
struct Fills {
  std::deque<FillStyle> fills;
  FillRanks ranks;

  ~Fills() { FreeFillRanks(ranks); }
  FillStyle& add(uint32_t priority) {
    fills.emplace_back();
    InitFill(fills.back(), nullptr);
    fills.back().priority = priority;
    return fills.back();
  }
};

// c and a are filed twice, giving 3 entries. Ranks follow ascending priority: 10→0, 20→1, 30→2.
TEST(FillRanks, FillsAreFiledOnceAndRankedByPriority) {
  Fills f;
  FillStyle& c = f.add(30);
  FillStyle& a = f.add(10);
  FillStyle& b = f.add(20);
  // A rank left from another scan names nothing filed now.
  c.rank = 0;
  ClearFillRanks(f.ranks);
  for (FillStyle* fill : {&c, &a, &c, &b, &a}) FileFill(f.ranks, *fill);
  ASSERT_EQ(f.ranks.count, 3);
  ASSERT_TRUE(OrderFillRanks(f.ranks));
  EXPECT_EQ(a.rank, 0);
  EXPECT_EQ(b.rank, 1);
  EXPECT_EQ(c.rank, 2);
  EXPECT_EQ(f.ranks.fills[2], &c);
  // The next scan files afresh.
  ClearFillRanks(f.ranks);
  FileFill(f.ranks, b);
  EXPECT_EQ(f.ranks.count, 1);
}

TEST(FillRanks, RanksServeOnlyDistinctPrioritiesWithinTheLimit) {
  struct Case {
    const char* name;
    int32_t count;
    bool tie;
    bool serves;
  };
  const Case cases[] = {
      {"none", 0, false, true},
      {"bits", 100, false, true},
      {"bytes", 1000, false, true},
      {"two of one priority", 100, true, false},
      {"as many as ranks", MaxFillRanks, false, true},
      {"more than ranks", MaxFillRanks + 1, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fills f;
    ClearFillRanks(f.ranks);
    for (int32_t i = 0; i < c.count; ++i) {
      // With a tie, the last fill takes priority 7. With 100 fills, fill 7 already has 7, so two
      // fills share it.
      const uint32_t priority = c.tie && i == c.count - 1 ? 7 : static_cast<uint32_t>(i);
      FileFill(f.ranks, f.add(priority));
    }
    EXPECT_EQ(OrderFillRanks(f.ranks), c.serves);
  }
}

}  // namespace
}  // namespace lmr::test
