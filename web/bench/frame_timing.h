// Times the frames of a movie the two ways a frame is drawn: as lmr2png
// renders it (the stage loaded up to the frame, then the whole picture)
// and as the player steps to it (the next frame, then only what changed).
// The same code is built natively and to WebAssembly, so the two builds'
// figures compare the compilers and machines, not the code.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lmr::webbench {

struct FrameTiming {
  int32_t frames = 0;          // frames of the movie, each timed
  double renderMicros = 0;     // lmr2png's whole-picture render, per frame
  double playMicros = 0;       // the player's step and changed-area render, per frame
};

// Medians over `rounds` rounds, each over every frame of the movie, at
// width x height pixels, high quality, 32-bit offscreen.
FrameTiming timeFrames(const uint8_t* movie, size_t length, int32_t width, int32_t height, int32_t rounds);

}  // namespace lmr::webbench
