// Animated GIF and APNG files. Their pictures are encoded as they come,
// but the file is written only at the end, when it is known whether the
// player would play on (the file then repeats for ever) or had stopped
// (it plays once).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/lmrexport/container_writer.h"
#include "tools/lmrexport/frame_sink.h"
#include "tools/lmrexport/gif_palette.h"
#include "tools/lmrexport/packet_encoder.h"

namespace lmr::lmrexport {

// Encoded pictures waiting for their file: each lasts until the next one
// starts, the last until `endPts`.
class PacketQueue {
 public:
  bool keep(AVPacket* packet, std::string& error);
  bool write(const std::string& path, const char* formatName, const AVCodecContext* encoder,
             const OptionList& options, int64_t endPts, std::string& error);
  // The last picture's start; 0 when there is none.
  int64_t lastPts() const { return packets_.empty() ? 0 : packets_.back()->pts; }

 private:
  std::vector<PacketPtr> packets_;
};

// Lossless: every picture's RGB bytes come back exactly.
class ApngFileSink : public FrameSink {
 public:
  explicit ApngFileSink(std::string path) : path_(std::move(path)) {}
  bool open(const StreamShape& shape, std::string& error) override;
  bool add(const Picture& picture, std::string& error) override;
  bool finish(bool repeat, std::string& error) override;

 private:
  std::string path_;
  PacketEncoder encoder_;
  PacketQueue queue_;
  int64_t pictures_ = 0;
};

struct GifSettings {
  PaletteChoice palette = PaletteChoice::Auto;
  Dither dither = Dither::None;
};

// GIF counts time in hundredths of a second: each picture starts at the
// hundredth nearest its time in the movie, so the rate holds on average;
// faster than 50 a second (browsers slow shorter delays down to a tenth)
// pictures are left out rather than shown late.
class GifFileSink : public FrameSink {
 public:
  GifFileSink(std::string path, GifSettings settings) : path_(std::move(path)), palette_(settings.palette, settings.dither) {}
  bool open(const StreamShape& shape, std::string& error) override;
  bool wantsPreview() const override { return palette_.wantsPreview(); }
  bool preview(const Picture& picture, std::string& error) override { return palette_.preview(picture, error); }
  bool add(const Picture& picture, std::string& error) override;
  bool finish(bool repeat, std::string& error) override;
  const GifPalette& palette() const { return palette_; }

 private:
  // The hundredth of a second picture `index` starts at.
  int64_t hundredths(int64_t index) const;
  bool encodeMapped(std::vector<FramePtr>& frames, std::string& error);

  std::string path_;
  GifPalette palette_;
  StreamShape shape_;
  PacketEncoder encoder_;
  PacketQueue queue_;
  int64_t pictures_ = 0;
  int64_t lastStart_ = -1;  // hundredths; -1 before the first picture
};

}  // namespace lmr::lmrexport
