// Owning handles for FFmpeg's records, so that every early return frees
// what was made, and FFmpeg's error codes as text.
#pragma once

#include <memory>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include "tools/lmrexport/frame_sink.h"

namespace lmr::lmrexport {

struct AvFrameFree {
  void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct AvPacketFree {
  void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct AvCodecContextFree {
  void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct AvFilterGraphFree {
  void operator()(AVFilterGraph* graph) const { avfilter_graph_free(&graph); }
};
struct SwsContextFree {
  void operator()(SwsContext* context) const { sws_freeContext(context); }
};

using FramePtr = std::unique_ptr<AVFrame, AvFrameFree>;
using PacketPtr = std::unique_ptr<AVPacket, AvPacketFree>;
using CodecContextPtr = std::unique_ptr<AVCodecContext, AvCodecContextFree>;
using FilterGraphPtr = std::unique_ptr<AVFilterGraph, AvFilterGraphFree>;
using SwsContextPtr = std::unique_ptr<SwsContext, SwsContextFree>;

// FFmpeg's text for an error code ("Invalid argument", ...).
std::string ffmpegError(int code);

// Keeps FFmpeg's libraries from printing anything but errors: the tool
// says itself what went wrong, and encoders' statistics are noise here.
void quietFfmpegLogging();

// A frame of `format` and size with its own pixel buffers; none when
// memory is short.
FramePtr makeFrame(AVPixelFormat format, int width, int height);

// The picture as an RGB24 frame (a copy); none when memory is short.
FramePtr rgbFrame(const Picture& picture);

}  // namespace lmr::lmrexport
