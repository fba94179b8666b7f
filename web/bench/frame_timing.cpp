#include "web/bench/frame_timing.h"

#include <algorithm>
#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include "player/engine/result_codes.h"
#include "player/host/movie_stage.h"
#include "player/render/offscreen.h"
#include "tools/lmr2png/frame_render.h"
#include "tools/lmr2png/movie_loading.h"

namespace lmr::webbench {
namespace {

using Clock = std::chrono::steady_clock;

double microsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

// The frame count: the movie played to its end once.
int32_t countFrames(const std::string& bytes) {
  MovieStage stage;
  std::istringstream in(bytes);
  lmr2png::loadMovie(stage, in, 1 << 20);
  return stage.movie.currentFrame + 1;
}

// lmr2png's job for each frame: load up to it, render the whole picture;
// only the render is timed.
double renderRound(const std::string& bytes, int32_t frames, int32_t width, int32_t height) {
  double total = 0;
  for (int32_t n = 0; n < frames; ++n) {
    MovieStage stage;
    std::istringstream in(bytes);
    lmr2png::loadMovie(stage, in, n);
    const Clock::time_point start = Clock::now();
    lmr2png::renderFrame(stage, Format32, width, height, lmr2png::Quality::High, 0);
    total += microsSince(start);
  }
  return total / frames;
}

// The player's job: one stage stepped through every frame, each step
// rendering the area that changed.
double playRound(const std::string& bytes, int32_t frames, int32_t width, int32_t height) {
  MovieStage stage;
  stage.appendData(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int32_t>(bytes.size()));
  stage.movie.seekFrame(0);
  lmr2png::renderFrame(stage, Format32, width, height, lmr2png::Quality::High, 0);
  const Clock::time_point start = Clock::now();
  for (int32_t n = 1; n < frames; ++n) {
    stage.movie.seekFrame(n);
    stage.list.render();
  }
  // And back to frame 0, as a looping movie does.
  stage.movie.seekFrame(0);
  stage.list.render();
  return microsSince(start) / frames;
}

}  // namespace

FrameTiming timeFrames(const uint8_t* movie, size_t length, int32_t width, int32_t height, int32_t rounds) {
  const std::string bytes(reinterpret_cast<const char*>(movie), length);
  FrameTiming timing;
  timing.frames = countFrames(bytes);
  if (timing.frames <= 0) return timing;
  std::vector<double> render;
  std::vector<double> play;
  // One round unmeasured: caches, and the WebAssembly engine's tiers.
  renderRound(bytes, timing.frames, width, height);
  playRound(bytes, timing.frames, width, height);
  for (int32_t r = 0; r < rounds; ++r) {
    render.push_back(renderRound(bytes, timing.frames, width, height));
    play.push_back(playRound(bytes, timing.frames, width, height));
  }
  timing.renderMicros = median(render);
  timing.playMicros = median(play);
  return timing;
}

}  // namespace lmr::webbench
