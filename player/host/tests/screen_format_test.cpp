// The screen format trials: which candidates each depth times, in which
// order, and which one wins.
#include "player/host/screen_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/render/offscreen.h"

namespace lmr {
namespace {

// Answers each trial with the next time of its list (a failed copy for
// none) and records the trials as "format,b" or "format,t".
struct ScriptedTimer : FormatTrialTimer {
  std::vector<int64_t> times;  // -1: the copy fails
  std::vector<std::string> trials;
  bool timeTrial(int32_t formatIndex, bool bottomUp, uint32_t& time) override {
    const size_t i = trials.size();
    trials.push_back(std::to_string(formatIndex) + (bottomUp ? ",b" : ",t"));
    // Trials past the end of the scripted list answer 100, so a case need only script the times it
    // cares about.
    const int64_t t = i < times.size() ? times[i] : 100;
    if (t < 0) return false;
    time = static_cast<uint32_t>(t);
    return true;
  }
};

// Depths with no format of their own fall back to the 8-bit format, as 15 and 0 show.
TEST(ScreenFormat, DefaultFormatPerDepth) {
  const std::pair<int32_t, int32_t> cases[] = {{1, Format1Bit}, {2, Format2Bit}, {4, Format4Bit},
                                               {8, Format8Bit}, {15, Format8Bit}, {16, Format555},
                                               {24, Format24}, {32, Format32}, {0, Format8Bit}};
  for (const auto& c : cases) EXPECT_EQ(defaultScreenFormat(c.first), c.second) << c.first;
}

TEST(ScreenFormat, TrialsInOrderAndTheFastestWins) {
  struct Case {
    const char* name;
    int32_t depth;
    std::vector<int64_t> times;
    std::vector<std::string> trials;
    int32_t format;
    bool bottomUp;
  };
  // Times are handed out in trial order. In the first case, 900, 500, 400, 450 and 300 go to 6,b,
  // 6,b, 6,t, 7,b and 7,t, so 7,t's 300 wins as Format32 top-down. In the tie case, the second 6,b
  // is the first trial to reach 400, and later equal times do not replace it. In "nothing beats
  // the start time", times of 0x7FF0 and 0x8000 lose to the default, so Format32 bottom-up is
  // kept.
  const Case cases[] = {
      {"24 bits: 32-bit top-down fastest", 24, {900, 500, 400, 450, 300},
       {"6,b", "6,b", "6,t", "7,b", "7,t"}, Format32, false},
      {"24 bits: a tie keeps the earlier", 24, {500, 400, 400, 400, 400},
       {"6,b", "6,b", "6,t", "7,b", "7,t"}, Format24, true},
      {"16 bits, fast enough: no 24-bit trial", 16, {900, 800, 700, 600, 650, 100},
       {"4,b", "4,b", "4,t", "5,b", "5,t", "5,t"}, Format565, false},
      {"16 bits, slow: 24 bits tried too", 16, {0x7500, 0x7400, 0x7300, 0x7200, 0x7100, 0x100, 0x200},
       {"4,b", "4,b", "4,t", "5,b", "5,t", "6,b", "5,t"}, Format24, true},
      {"8 bits: the palette format in both orders", 8, {300, 200, 100},
       {"3,b", "3,b", "3,t"}, Format8Bit, false},
      {"32 bits", 32, {300, 200, 250}, {"7,b", "7,b", "7,t"}, Format32, true},
      {"every copy fails: the default, bottom-up", 24, {-1, -1, -1, -1, -1},
       {"6,b", "6,b", "6,t", "7,b", "7,t"}, Format24, true},
      {"nothing beats the start time", 32, {0x7FF0, 0x8000, 0x7FF0}, {"7,b", "7,b", "7,t"}, Format32, true},
      {"a failed fast trial does not count", 24, {500, 500, -1, 600, 700},
       {"6,b", "6,b", "6,t", "7,b", "7,t"}, Format24, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh timer for each case keeps one case's recorded trials and script position from
    // carrying into the next.
    ScriptedTimer timer;
    timer.times = c.times;
    const ScreenFormatChoice choice = measureScreenFormat(c.depth, timer);
    // The whole trial list is compared, so an extra, missing or reordered trial fails the case as
    // surely as a wrong winner.
    EXPECT_EQ(timer.trials, c.trials);
    EXPECT_EQ(choice.formatIndex, c.format);
    EXPECT_EQ(choice.bottomUp, c.bottomUp);
  }
}

}  // namespace
}  // namespace lmr
