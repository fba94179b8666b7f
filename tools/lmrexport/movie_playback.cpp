#include "tools/lmrexport/movie_playback.h"

#include "player/host/embed_parameters.h"
#include "player/host/frame_clock.h"
#include "player/host/player.h"
#include "player/host/player_stream.h"
#include "tools/lmr2png/pixel_readback.h"
#include "tools/lmrexport/headless_platform.h"

namespace lmr::lmrexport {

namespace {

Picture takePicture(const Player& player) {
  Picture picture;
  picture.width = player.stage.offscreen.width;
  picture.height = player.stage.offscreen.height;
  picture.rgb = lmr2png::offscreenToRgb(player.stage.offscreen);
  return picture;
}

// The page's parameters, applied as the browser hands them to an embed.
void applySettings(Player& player, const PlaySettings& settings) {
  applyParameter(player, "quality", settings.quality.c_str());
  applyParameter(player, "loop", settings.loop ? "true" : "false");
  if (!settings.background.empty()) applyParameter(player, "bgcolor", settings.background.c_str());
  player.viewFlags = settings.viewFlags;
}

}  // namespace

PassResult playPass(const std::vector<uint8_t>& file, const MovieFacts& facts, const PlaySettings& settings,
                    int32_t capPictures, const PictureCallback& onPicture) {
  HeadlessPlatform platform;
  platform.width = settings.width;
  platform.height = settings.height;
  Player player(platform);
  applySettings(player, settings);
  const char stream = 0;  // the stream's identity; never read
  openStream(player, &stream, "movie.lmr");
  writeStream(player, &stream, file.data(), static_cast<int32_t>(file.size()));

  PassResult result;
  result.started = player.started;
  const Movie& movie = player.stage.movie;
  const int32_t lastFrame = facts.timelineFrames() - 1;
  for (int32_t index = 0;; ++index) {
    const Picture picture = takePicture(player);
    ++result.pictures;
    if (!onPicture(picture, index)) {
      result.ending = PassEnding::Interrupted;
      result.playsOn = !player.stopped && (movie.currentFrame != lastFrame || !facts.complete() || player.loop);
      return result;
    }
    if (!player.started) {
      result.ending = PassEnding::DataEnded;
      return result;
    }
    if (player.stopped) {
      result.ending = PassEnding::Stopped;
      return result;
    }
    // The next tick would meet the end tag: one pass is complete.
    if (facts.complete() && movie.currentFrame >= lastFrame) {
      result.ending = PassEnding::LastFrame;
      result.playsOn = player.loop && lastFrame > 0;
      return result;
    }
    if (index + 1 >= capPictures) {
      result.ending = PassEnding::Cut;
      result.playsOn = true;
      return result;
    }
    // A tick that shows a frame sets the next frame's time; one that finds
    // the frame's data missing leaves it, and would wait for ever.
    platform.now = static_cast<int32_t>((static_cast<uint32_t>(platform.now) + movie.frameMillis) & 0x7FFFFFFFu);
    const int32_t before = player.nextFrameTime;
    tick(player, false);
    if (player.nextFrameTime == before) {
      result.ending = player.stopped ? PassEnding::Stopped : PassEnding::DataEnded;
      return result;
    }
  }
}

}  // namespace lmr::lmrexport
