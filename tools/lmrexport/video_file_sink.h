// MP4 (H.264) and WebM (VP9 or VP8) files at the movie's frame rate, in
// 4:2:0 with BT.709 colours, at a constant quality (CRF).
#pragma once

#include <cstdint>
#include <string>

#include "tools/lmrexport/container_writer.h"
#include "tools/lmrexport/frame_sink.h"
#include "tools/lmrexport/packet_encoder.h"
#include "tools/lmrexport/yuv_conversion.h"

namespace lmr::lmrexport {

enum class VideoCodec { H264, Vp9, Vp8 };

struct VideoSettings {
  VideoCodec codec = VideoCodec::H264;
  int32_t crf = -1;     // -1: defaultCrf(codec)
  int32_t threads = 0;  // encoder threads; 0: as many as the machine has
};

// The CRF range each codec takes, and the default: chosen so that the
// samples keep at least 42 dB PSNR against the pictures in 4:2:0.
int32_t defaultCrf(VideoCodec codec);
int32_t maxCrf(VideoCodec codec);

class VideoFileSink : public FrameSink {
 public:
  VideoFileSink(std::string path, VideoSettings settings);
  bool open(const StreamShape& shape, std::string& error) override;
  bool add(const Picture& picture, std::string& error) override;
  bool finish(bool repeat, std::string& error) override;

 private:
  bool deliver(AVPacket* packet, std::string& error);

  std::string path_;
  VideoSettings settings_;
  PacketEncoder encoder_;
  ContainerWriter container_;
  Yuv420Converter converter_;
  int64_t nextPts_ = 0;
};

}  // namespace lmr::lmrexport
