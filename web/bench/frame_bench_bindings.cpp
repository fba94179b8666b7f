// The WebAssembly side of the web frame benchmark: timeFrames(bytes,
// width, height, rounds) for the benchmark page, bytes a Uint8Array.
#include <emscripten/bind.h>

#include <string>

#include "web/bench/frame_timing.h"

namespace {

emscripten::val timeMovieFrames(const std::string& movie, int32_t width, int32_t height, int32_t rounds) {
  const lmr::webbench::FrameTiming t = lmr::webbench::timeFrames(
      reinterpret_cast<const uint8_t*>(movie.data()), movie.size(), width, height, rounds);
  emscripten::val out = emscripten::val::object();
  out.set("frames", t.frames);
  out.set("renderMicros", t.renderMicros);
  out.set("playMicros", t.playMicros);
  return out;
}

}  // namespace

EMSCRIPTEN_BINDINGS(lumora_frame_bench) { emscripten::function("timeFrames", &timeMovieFrames); }
