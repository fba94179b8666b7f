// A graph of FFmpeg's filters described in its filter language, fed frames
// through named inputs and read from its one output, labelled "out".
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "tools/lmrexport/ffmpeg_support.h"

namespace lmr::lmrexport {

struct FilterInput {
  std::string label;  // as written in the description, without brackets
  int width = 0;
  int height = 0;
  AVPixelFormat format = AV_PIX_FMT_RGB24;
  AVRational timeBase{1, 1};
};

class FilterGraph {
 public:
  // E.g. "[in][pal]paletteuse=dither=none[out]" with inputs "in" and "pal".
  bool build(const std::string& description, const std::vector<FilterInput>& inputs, std::string& error);
  // Hands a frame to input `index` (it is not taken); none ends that input.
  bool push(size_t index, const AVFrame* frame, std::string& error);
  // Appends every frame the graph has ready.
  bool pull(std::vector<FramePtr>& out, std::string& error);

 private:
  FilterGraphPtr graph_;
  std::vector<AVFilterContext*> sources_;
  AVFilterContext* sink_ = nullptr;
};

}  // namespace lmr::lmrexport
