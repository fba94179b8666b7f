/*
 * Builds and tears down a Player and drives its frame clock and its drawing to the window. play
 * and stop set the stopped flag and start or stop the TimerFrameClock timer. redraw renders into
 * the offscreen and copies to the window at once, while invalidateChanged only asks the platform
 * to paint the same area later. Both treat pendingScreenArea as rendered but not yet copied, and
 * both empty it. The string helpers pair malloc and free for the owned streamUrl and name.
 */
#include "player/host/player.h"

#include <cstdlib>
#include <cstring>

#include "player/engine/display_list.h"
#include "player/engine/geometry.h"
#include "player/host/frame_clock.h"
#include "player/host/player_paint.h"
#include "player/host/view_transform.h"

namespace lmr {

TimerPeriodHold::TimerPeriodHold(PlayerPlatform& system) : platform(system) {
  const uint32_t smallest = platform.smallestTimerPeriod();
  // The larger of the system's smallest period and MinTimerPeriod: a smallest of 1 ms gives 10,
  // one of 15 ms gives 15. The destructor passes the same value back.
  period = smallest > MinTimerPeriod ? smallest : MinTimerPeriod;
  platform.beginTimerPeriod(period);
}

TimerPeriodHold::~TimerPeriodHold() { platform.endTimerPeriod(period); }

void PlayerPlatform::renderDisplayList(DisplayList& list) { list.render(); }

Player::Player(PlayerPlatform& system) : platform(system), timerPeriod(system) {}

Player::~Player() {
  stop(*this);
  stage.movie.reset();
  freeString(streamUrl);
  freeString(name);
  stage.releaseOffscreen();
}

void play(Player& player) {
  Movie& movie = player.stage.movie;
  // A non-looping movie on its last frame rewinds: with 10 frames and currentFrame 9 it goes to 0.
  // A looping movie resumes where it is.
  if (!player.loop && movie.currentFrame >= movie.frameCount - 1) gotoFrame(player, 0);
  player.stopped = false;
  player.nextFrameTime = 0;
  player.platform.startTimer(TimerFrameClock, movie.frameMillis);
  player.playRequested = true;
}

void stop(Player& player) {
  player.stopped = true;
  player.platform.stopTimer(TimerFrameClock);
}

void redraw(Player& player) {
  int32_t width = 0;
  int32_t height = 0;
  if (!player.platform.clientSize(width, height) || width <= 0 || height <= 0) return;
  MovieStage& stage = player.stage;
  if (ensureOffscreen(player, player.platform.screenColorTable()) != FrameState::Ready) return;
  // Unchanged views are kept by the list, so this costs nothing per block.
  applyPlayerView(player, width, height);
  // The render leaves in pendingScreenArea what it drew, which is clipped to the window:
  // {-5,50,0,40} on a 40x30 window gives {0,40,0,30}.
  player.platform.renderDisplayList(stage.list);
  const Rect shown = rectIntersect(stage.list.pendingScreenArea, Rect{0, width, 0, height});
  // Emptied even when nothing is copied, so parts outside the window are never copied later.
  rectSetEmpty(stage.list.pendingScreenArea);
  // An area that only touches the window's edge has none of its pixels.
  if (!rectIsEmpty(shown) && shown.xmin < shown.xmax && shown.ymin < shown.ymax) {
    player.platform.copyToWindow(stage.offscreen, shown);
  }
}

void invalidateChanged(Player& player) {
  DisplayList& list = player.stage.list;
  // Merges what changed since the last render with what was rendered but not copied, so one later
  // paint covers both. The pending area is emptied even when there is no window to invalidate.
  const Rect area = rectUnion(list.changedPixels(), list.pendingScreenArea);
  rectSetEmpty(list.pendingScreenArea);
  int32_t width = 0;
  int32_t height = 0;
  if (rectIsEmpty(area) || !player.platform.clientSize(width, height) || width <= 0 || height <= 0) return;
  const Rect window{0, width, 0, height};
  // Only the part inside the client area is invalidated; an area wholly outside the window is
  // dropped.
  if (rectsOverlap(area, window)) player.platform.invalidate(rectIntersect(area, window));
}

char* copyString(const char* text) {
  if (text == nullptr) return nullptr;
  // The +1 makes room for the terminating NUL, which is copied with the text.
  const size_t bytes = std::strlen(text) + 1;
  auto* copy = static_cast<char*>(std::malloc(bytes));
  // A failed malloc returns null, the same result as a null input.
  if (copy != nullptr) std::memcpy(copy, text, bytes);
  return copy;
}

void freeString(char*& text) {
  std::free(text);
  // Nulling the caller's pointer means a second call frees nothing, since free(nullptr) does
  // nothing.
  text = nullptr;
}

}  // namespace lmr
