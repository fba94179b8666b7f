#include "player/host/frame_clock.h"

#include <cstdint>

#include "player/engine/movie.h"
#include "player/engine/result_codes.h"
#include "player/host/action_runner.h"
#include "player/host/player.h"
#include "player/host/view_transform.h"

namespace lmr {
namespace {

// The clock is masked to 31 bits: sums and differences are taken on those
// bits so they stay right across its wrap and never overflow.
int32_t addMillis(int32_t time, int32_t millis) {
  return static_cast<int32_t>((static_cast<uint32_t>(time) + static_cast<uint32_t>(millis)) & 0x7FFFFFFFu);
}

int32_t millisSince(int32_t then, int32_t now) {
  return static_cast<int32_t>((static_cast<uint32_t>(now) - static_cast<uint32_t>(then)) & 0x7FFFFFFFu);
}

// Counters that only grow stop at the top instead of wrapping.
void countUp(int32_t& counter) {
  if (counter < INT32_MAX) ++counter;
}

// The counters are never reset: the rule weighs every frame measured since
// the player was made.
void measureFrame(Player& player, int32_t elapsed) {
  const int32_t interval = player.stage.movie.frameMillis;
  if (elapsed > interval) {
    countUp(player.slowFrames);
  } else if (elapsed < interval / 4) {
    countUp(player.fastFrames);
  }
  countUp(player.measuredFrames);
  if (player.measuredFrames > QualityMinMeasured && player.framesSinceSwitch > QualitySwitchGap) {
    const int64_t measured = player.measuredFrames;
    bool switchTo = player.highQuality;
    if (player.highQuality && 3 * int64_t{player.slowFrames} > measured) switchTo = false;
    if (!player.highQuality && 3 * int64_t{player.fastFrames} > measured) switchTo = true;
    if (switchTo != player.highQuality) {
      player.highQuality = switchTo;
      player.framesSinceSwitch = 0;
      updateView(player, true);
    }
  }
  countUp(player.framesSinceSwitch);
}

}  // namespace

void tick(Player& player, bool onlyWhenDue) {
  if (player.stopped || player.actionDepth != 0) return;
  if (player.lateTicks > 1) {
    player.lateTicks = 0;
    return;
  }
  const int32_t now = player.platform.nowMillis();
  if (onlyWhenDue && player.nextFrameTime > now) return;

  Movie& movie = player.stage.movie;
  const int32_t result = movie.seekFrame(movie.currentFrame + 1);
  if (result == ResultNeedData) return;
  if (result < 0) {
    // Timer 1 keeps running; its ticks return at once from now on.
    player.stopped = true;
    return;
  }
  if (result == ResultEnded) {
    // A movie that ends right after frame 0 would rebuild frame 0 on every
    // tick: it stops there instead.
    if (player.loop && movie.currentFrame != 0) {
      movie.seekFrame(0);
    } else {
      player.stopped = true;
    }
  }
  if (movie.actionCount > 0) runFrameActions(player);
  redraw(player);
  player.nextFrameTime = addMillis(now, movie.frameMillis);

  const int32_t after = player.platform.nowMillis();
  if (player.autoQuality) measureFrame(player, millisSince(now, after));
  if (after > player.nextFrameTime) {
    countUp(player.lateTicks);
  } else if (player.lateTicks > 0) {
    --player.lateTicks;
  }
}

void gotoFrame(Player& player, int32_t n) {
  if (n < 0) n = 0;
  stop(player);
  Movie& movie = player.stage.movie;
  if (n == movie.currentFrame) return;
  // Only frame n's own actions run, not those of the frames passed over.
  movie.seekFrame(n - 1);
  movie.actionCount = 0;
  movie.seekFrame(n);
  // Frame actions may go to a frame themselves (play rewinds a movie that
  // ended): past the nesting limit the frame's actions are dropped, so
  // actions that keep rewinding cannot recurse without end.
  if (player.actionDepth >= MaxActionDepth) movie.actionCount = 0;
  if (movie.actionCount > 0) runFrameActions(player);
  invalidateChanged(player);
}

void toggleQuality(Player& player) {
  player.autoQuality = false;
  player.highQuality = !player.highQuality;
  updateView(player, true);
}

}  // namespace lmr
