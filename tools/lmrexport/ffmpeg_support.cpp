/*
 * Small helpers over FFmpeg: an error code as text, the log level, frames with their own buffers,
 * and a copy of a Picture into an RGB24 frame.
 */
#include "tools/lmrexport/ffmpeg_support.h"

#include <cstddef>
#include <cstring>

extern "C" {
#include <libavutil/error.h>
#include <libavutil/log.h>
}

namespace lmr::lmrexport {

std::string ffmpegError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

void quietFfmpegLogging() { av_log_set_level(AV_LOG_ERROR); }

FramePtr makeFrame(AVPixelFormat format, int width, int height) {
  FramePtr frame(av_frame_alloc());
  if (!frame) return nullptr;
  frame->format = format;
  frame->width = width;
  frame->height = height;
  // Alignment 0 lets FFmpeg choose the row padding, so linesize can be larger than width * 3.
  if (av_frame_get_buffer(frame.get(), 0) < 0) return nullptr;
  return frame;
}

FramePtr rgbFrame(const Picture& picture) {
  FramePtr frame = makeFrame(AV_PIX_FMT_RGB24, picture.width, picture.height);
  if (!frame) return nullptr;
  // Picture rows are packed at width * 3 bytes (15 for width 5), but frame rows are linesize
  // apart. Rows are therefore copied one at a time.
  const size_t row = static_cast<size_t>(picture.width) * 3;
  for (int32_t y = 0; y < picture.height; ++y) {
    std::memcpy(frame->data[0] + static_cast<ptrdiff_t>(y) * frame->linesize[0], picture.rgb.data() + y * row, row);
  }
  return frame;
}

}  // namespace lmr::lmrexport
