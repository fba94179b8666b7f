// The native side of the web frame benchmark: frame_bench MOVIE WIDTH
// HEIGHT ROUNDS prints the movie's frame timings as one JSON object.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "web/bench/frame_timing.h"

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: frame_bench MOVIE WIDTH HEIGHT ROUNDS\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::vector<char> movie{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (!in || movie.empty()) {
    std::fprintf(stderr, "frame_bench: cannot read %s\n", argv[1]);
    return 1;
  }
  const lmr::webbench::FrameTiming t =
      lmr::webbench::timeFrames(reinterpret_cast<const uint8_t*>(movie.data()), movie.size(), std::atoi(argv[2]),
                                std::atoi(argv[3]), std::atoi(argv[4]));
  std::printf("{\"frames\": %d, \"renderMicros\": %.1f, \"playMicros\": %.1f}\n", t.frames, t.renderMicros,
              t.playMicros);
  return t.frames > 0 ? 0 : 1;
}
