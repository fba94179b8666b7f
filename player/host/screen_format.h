// Which offscreen format copies to the screen fastest. Each screen depth
// has a default format and a short list of candidates; every candidate is
// timed by copying a test picture to a bitmap like the screen's, and the
// fastest wins. The timing is the system's; the candidates, their order
// and the choice are here, so they are the same everywhere.
#pragma once

#include <cstdint>

namespace lmr {

// The format a screen of `depth` bits per pixel uses until a measurement
// picks another: 1, 2, 4, 16, 24 and 32 bits have their own, anything else
// (8 bits) the 8-bit palette format.
int32_t defaultScreenFormat(int32_t depth);

// The time a trial starts to beat, in the timer's units.
constexpr uint32_t UnbeatenTrialTime = 0x7FF0;
// On 16-bit screens 24-bit offscreens are tried only when the best 16-bit
// layout took longer than this.
constexpr uint32_t SlowSixteenBitTime = 0x7000;

struct ScreenFormatChoice {
  int32_t formatIndex = 0;
  bool bottomUp = true;
  uint32_t time = UnbeatenTrialTime;
};

// Times one copy of a test picture in the format and row order to the
// screen; false when the copy failed, and the trial is not counted.
struct FormatTrialTimer {
  virtual ~FormatTrialTimer() = default;
  virtual bool timeTrial(int32_t formatIndex, bool bottomUp, uint32_t& time) = 0;
};

// Runs the depth's trials in order (each layout's first copy is timed
// twice, as the first one pays for setting up) and keeps the fastest;
// ties keep the earlier. With no faster trial the default, bottom-up.
ScreenFormatChoice measureScreenFormat(int32_t depth, FormatTrialTimer& timer);

}  // namespace lmr
