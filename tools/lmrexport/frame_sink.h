// What the exporter hands its pictures to: one sink per output file (or
// folder of pictures). Call order: open, then add for every picture in
// play order, then finish; a sink that is dropped unfinished leaves
// nothing behind.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lmr::lmrexport {

// One picture as the player showed it: 8-bit red, green, blue, top row
// first, the bytes lmr2png writes for the same frame.
struct Picture {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> rgb;
};

// Frames per second as the fraction num / den: the movie's 8.8 rate over
// 256, reduced (18 fps is 18/1, 12.5 fps is 25/2).
struct FrameRate {
  int32_t num = 1;
  int32_t den = 1;
};

struct StreamShape {
  int32_t width = 0;
  int32_t height = 0;
  FrameRate rate;
};

class FrameSink {
 public:
  virtual ~FrameSink() = default;
  virtual bool open(const StreamShape& shape, std::string& error) = 0;
  // A GIF with one palette for the whole movie must see every picture
  // before it writes the first: the exporter then plays the movie once
  // more, handing each picture here first.
  virtual bool wantsPreview() const { return false; }
  virtual bool preview(const Picture& /*picture*/, std::string& /*error*/) { return true; }
  virtual bool add(const Picture& picture, std::string& error) = 0;
  // The pictures are complete; `repeat` when the player would play on
  // after the last one (animated pictures are then marked to repeat for
  // ever). The output appears only now.
  virtual bool finish(bool repeat, std::string& error) = 0;
};

}  // namespace lmr::lmrexport
