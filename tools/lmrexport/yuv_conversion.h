// RGB pictures to the 4:2:0 YUV that every video player expects: BT.709
// colours in the limited (16-235) range, chroma averaged over 2 x 2
// pixels. The video outputs and the tests that measure their loss use this
// one conversion, so the codec's own loss shows apart from the colour
// subsampling.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/lmrexport/ffmpeg_support.h"
#include "tools/lmrexport/frame_sink.h"

namespace lmr::lmrexport {

class Yuv420Converter {
 public:
  // Pictures of width x height into frames of frameWidth x frameHeight,
  // at least as large: the added columns and rows repeat the picture's
  // last ones (H.264 in 4:2:0 needs even sides). False with a reason.
  bool init(int32_t width, int32_t height, int32_t frameWidth, int32_t frameHeight, std::string& error);
  // A new frame of the frame size holding the picture; none when memory
  // is short or the picture is not of the size given to init.
  FramePtr convert(const Picture& picture);

 private:
  SwsContextPtr scaler_;
  int32_t width_ = 0;
  int32_t height_ = 0;
  int32_t frameWidth_ = 0;
  int32_t frameHeight_ = 0;
  std::vector<uint8_t> padded_;  // the picture grown to the frame size
};

}  // namespace lmr::lmrexport
