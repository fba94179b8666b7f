// The system a movie plays on while it is exported: a window of the output
// size that is never shown, a clock that moves only when the exporter
// steps it, and no mouse, browser or timers. The player's own logic runs
// unchanged on it; the exporter calls tick where timer 1 would fire.
#pragma once

#include <cstdint>

#include "player/host/player_platform.h"

namespace lmr::lmrexport {

struct HeadlessPlatform : PlayerPlatform {
  int32_t width = 0;  // the output picture; 0: no window yet
  int32_t height = 0;
  int32_t now = 0;  // milliseconds; advanced by the exporter, one frame at a time

  int32_t nowMillis() override { return now; }
  uint32_t smallestTimerPeriod() override { return 1; }
  void beginTimerPeriod(uint32_t) override {}
  void endTimerPeriod(uint32_t) override {}
  // The exporter steps the clock itself, so timers need not run.
  void startTimer(int32_t, int32_t) override {}
  void stopTimer(int32_t) override {}
  bool clientSize(int32_t& w, int32_t& h) override;
  // 32 bits, top row first: what lmr2png renders into and reads back.
  int32_t offscreenFormat() override;
  bool offscreenBottomUp() override { return false; }
  void invalidate(const Rect&) override {}
  // The picture is read from the offscreen after each frame.
  void copyToWindow(const Offscreen&, const Rect&) override {}
  void setCursor(PlayerCursor) override {}
  // Links and page commands go nowhere: there is no browser.
  void getUrl(const char*, const char*) override {}
  void showStatus(const char*) override {}
};

}  // namespace lmr::lmrexport
