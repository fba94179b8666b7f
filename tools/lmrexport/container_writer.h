// One encoded stream written into a file of one of FFmpeg's container
// formats (mp4, webm, gif, apng), under a temporary name until finished.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tools/lmrexport/ffmpeg_support.h"
#include "tools/lmrexport/temporary_output.h"

namespace lmr::lmrexport {

using OptionList = std::vector<std::pair<std::string, std::string>>;

class ContainerWriter {
 public:
  ContainerWriter() = default;
  ~ContainerWriter();
  ContainerWriter(const ContainerWriter&) = delete;
  ContainerWriter& operator=(const ContainerWriter&) = delete;

  // Whether the format keeps the codec's set-up in its header, which the
  // encoder must then be told before it opens.
  static bool wantsGlobalHeader(const char* formatName);

  // Starts `target` in the format with the encoder's stream and writes the
  // header with the muxer's options ("movflags=+faststart", "loop=0").
  bool open(const std::string& target, const char* formatName, const AVCodecContext* encoder,
            const OptionList& options, std::string& error);
  // Writes a packet whose times are in the encoder's time base.
  bool write(AVPacket* packet, std::string& error);
  // Writes the trailer, closes the file and renames it into place.
  bool finish(std::string& error);

 private:
  void close();

  AVFormatContext* format_ = nullptr;
  AVStream* stream_ = nullptr;
  AVRational encoderTimeBase_{1, 1};
  std::unique_ptr<TemporaryOutput> file_;
};

}  // namespace lmr::lmrexport
