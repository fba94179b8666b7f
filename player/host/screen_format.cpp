/*
 * Maps a screen depth to its default offscreen format, then times candidate formats through a
 * FormatTrialTimer and keeps the fastest. A failed trial changes nothing, and a trial counts only
 * when strictly faster than the best so far.
 */
#include "player/host/screen_format.h"

#include "player/render/offscreen.h"

namespace lmr {

int32_t defaultScreenFormat(int32_t depth) {
  switch (depth) {
    case 1: return Format1Bit;
    case 2: return Format2Bit;
    case 4: return Format4Bit;
    case 16: return Format555;
    case 24: return Format24;
    case 32: return Format32;
    default: return Format8Bit;
  }
}

namespace {

void tryFormat(FormatTrialTimer& timer, ScreenFormatChoice& best, int32_t formatIndex, bool bottomUp) {
  uint32_t time = 0;
  if (!timer.timeTrial(formatIndex, bottomUp, time)) return;
  // Strict less-than keeps the earlier trial on a tie.
  if (time < best.time) best = ScreenFormatChoice{formatIndex, bottomUp, time};
}

}  // namespace

ScreenFormatChoice measureScreenFormat(int32_t depth, FormatTrialTimer& timer) {
  ScreenFormatChoice best;
  best.formatIndex = defaultScreenFormat(depth);
  if (depth == 16) {
    // The first layout is timed twice, so its setup cost does not count against it.
    tryFormat(timer, best, Format555, true);
    tryFormat(timer, best, Format555, true);
    tryFormat(timer, best, Format555, false);
    tryFormat(timer, best, Format565, true);
    tryFormat(timer, best, Format565, false);
    // This check uses the best of the 16-bit trials run so far.
    if (best.time > SlowSixteenBitTime) tryFormat(timer, best, Format24, true);
    tryFormat(timer, best, Format565, false);
  } else if (depth == 24) {
    tryFormat(timer, best, Format24, true);
    tryFormat(timer, best, Format24, true);
    tryFormat(timer, best, Format24, false);
    tryFormat(timer, best, Format32, true);
    tryFormat(timer, best, Format32, false);
  } else {
    // The format is copied first, because a trial may replace best and its fields.
    const int32_t format = best.formatIndex;
    tryFormat(timer, best, format, true);
    tryFormat(timer, best, format, true);
    tryFormat(timer, best, format, false);
  }
  return best;
}

}  // namespace lmr
