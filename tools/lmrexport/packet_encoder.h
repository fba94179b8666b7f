// One of FFmpeg's encoders, opened by name, turning frames into packets.
#pragma once

#include <functional>
#include <utility>
#include <vector>
#include <string>

#include "tools/lmrexport/ffmpeg_support.h"

namespace lmr::lmrexport {

class PacketEncoder {
 public:
  // The context to fill in (size, pixel format, time base, options) before
  // open; none when the codec is not built into FFmpeg here.
  AVCodecContext* prepare(const char* codecName, std::string& error);
  // Opens the prepared encoder with its private options ("crf=18", ...)
  // given as NAME=VALUE pairs.
  bool open(const std::vector<std::pair<std::string, std::string>>& options, std::string& error);
  AVCodecContext* context() const { return context_.get(); }

  // Hands `frame` (none: the end) to the encoder and every packet it has
  // ready to `deliver`, which may keep it (av_packet_move_ref) or leave it.
  bool encode(const AVFrame* frame, const std::function<bool(AVPacket*, std::string&)>& deliver,
              std::string& error);

 private:
  CodecContextPtr context_;
  PacketPtr packet_;
};

}  // namespace lmr::lmrexport
