#include "player/host/script_natives.h"

#include <cstdint>
#include <limits>

#include "player/engine/movie.h"
#include "player/host/frame_clock.h"
#include "player/host/player.h"
#include "player/host/view_transform.h"

namespace lmr {

bool scriptIsPlaying(const Player& player) {
  return !player.stopped;
}

void scriptPlay(Player& player) {
  play(player);
}

void scriptStopPlay(Player& player) {
  stop(player);
}

int32_t scriptTotalFrames(Player& player) {
  Movie& movie = player.stage.movie;
  return movie.readHeader() ? movie.frameCount : 0;
}

int32_t scriptCurrentFrame(const Player& player) {
  return player.stage.movie.currentFrame;
}

void scriptGotoFrame(Player& player, int32_t frame) {
  gotoFrame(player, frame);
}

int32_t scriptPercentLoaded(const Player& player) {
  const Movie& movie = player.stage.movie;
  if (movie.fileLength <= 0) return 0;
  // In 64 bits: a movie of MaxMovieBytes times 100 passes 31 bits.
  const int64_t percent = int64_t{movie.bytesReceived} * 100 / movie.fileLength;
  return percent > 100 ? 100 : static_cast<int32_t>(percent);
}

void scriptPan(Player& player, int32_t x, int32_t y, int32_t mode) {
  pan(player, x, y, mode);
}

void scriptZoom(Player& player, int32_t percent) {
  if (percent == 0) {
    showAll(player);
    return;
  }
  // percent / 100 as a 16.16 factor, in 64 bits and held to 32, so a huge
  // percent zooms out as far as the frame goes instead of wrapping round.
  // A negative factor asks for less than nothing: zoomBy then shows as
  // close a view as it allows, one movie unit per pixel.
  int64_t factor = int64_t{percent} * 65536 / 100;
  if (factor > std::numeric_limits<int32_t>::max()) factor = std::numeric_limits<int32_t>::max();
  if (factor < std::numeric_limits<int32_t>::min()) factor = std::numeric_limits<int32_t>::min();
  zoomBy(player, static_cast<Fixed>(factor), nullptr);
}

void scriptSetZoomRect(Player& player, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  setZoomRect(player, left, top, right, bottom);
}

}  // namespace lmr
