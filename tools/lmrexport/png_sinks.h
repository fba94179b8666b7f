// Still pictures through the PNG writer lmr2png uses: a poster frame, and
// a sequence of numbered PNG files, one a frame.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "tools/lmrexport/frame_sink.h"
#include "tools/lmrexport/temporary_output.h"

namespace lmr::lmrexport {

// A file name with a frame number in it: prefix, the number in at least
// `digits` digits, suffix ("frame-%04d.png" is "frame-", 4, ".png").
struct NumberedName {
  std::string prefix;
  int32_t digits = 1;
  std::string suffix;

  std::string format(int64_t number) const;
  // Reads a name holding one "%d" or "%0Nd" (N from 1 to 9); false for
  // any other use of '%' ("%%" stands for '%').
  static bool parse(const std::string& pattern, NumberedName& out);
};

class PosterSink : public FrameSink {
 public:
  explicit PosterSink(std::string path) : path_(std::move(path)) {}
  bool open(const StreamShape&, std::string&) override { return true; }
  // Keeps the picture; the exporter hands over only the poster frame.
  bool add(const Picture& picture, std::string& error) override;
  bool finish(bool repeat, std::string& error) override;

 private:
  std::string path_;
  Picture picture_;
  bool kept_ = false;
};

class PngSequenceSink : public FrameSink {
 public:
  // Pictures go into `folder` under `names`, numbered by their frame in
  // the pass (`firstNumber` for the first picture). With `wholeFolder`
  // the folder is made anew under a temporary name and appears complete
  // when finished, replacing an older one.
  PngSequenceSink(std::string folder, NumberedName names, int64_t firstNumber, bool wholeFolder);
  bool open(const StreamShape&, std::string& error) override;
  bool add(const Picture& picture, std::string& error) override;
  bool finish(bool repeat, std::string& error) override;

 private:
  std::string folder_;
  NumberedName names_;
  int64_t next_;
  std::unique_ptr<TemporaryOutput> wholeFolder_;
};

}  // namespace lmr::lmrexport
