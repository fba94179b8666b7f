// Turns RGB pictures into the 256-colour pictures a GIF holds, through
// FFmpeg's palette filters: one palette chosen for the whole movie, or a
// palette for each frame, with dithering as an option.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/lmrexport/filter_graph.h"
#include "tools/lmrexport/frame_sink.h"

namespace lmr::lmrexport {

// Auto takes the palette that shows the movie exactly where one does: one
// for the movie when all its pictures hold 256 colours at most together,
// else one a frame when each holds 256 at most, else one for the movie
// (colours that stay put from frame to frame).
enum class PaletteChoice { Auto, Movie, Frame };
enum class Dither { None, Bayer, FloydSteinberg };

// Counts distinct colours up to 257, which is all a GIF needs to know.
class ColourCount {
 public:
  static constexpr int32_t Limit = 256;
  void add(const Picture& picture);
  bool withinLimit() const { return count_ <= Limit; }

 private:
  bool insert(uint32_t colour);
  std::vector<uint32_t> slots_ = std::vector<uint32_t>(1024, Empty);
  int32_t count_ = 0;
  static constexpr uint32_t Empty = 0xFFFFFFFFu;  // no RGB colour has a top byte
};

class GifPalette {
 public:
  GifPalette(PaletteChoice choice, Dither dither) : choice_(choice), dither_(dither) {}
  bool open(const StreamShape& shape, std::string& error);
  // Whether every picture must be seen first (a palette for the movie, or
  // the choice of one).
  bool wantsPreview() const { return choice_ != PaletteChoice::Frame; }
  bool preview(const Picture& picture, std::string& error);
  // The palette chosen in the end (Movie or Frame).
  PaletteChoice chosen() const { return choice_; }
  // Appends the mapped picture(s) ready so far: PAL8 frames, the palette
  // in their second plane, pts counting pictures from 0.
  bool map(const Picture& picture, std::vector<FramePtr>& out, std::string& error);
  bool end(std::vector<FramePtr>& out, std::string& error);

 private:
  bool startMapping(std::string& error);

  PaletteChoice choice_;
  Dither dither_;
  StreamShape shape_;
  FilterGraph statistics_;
  bool previewed_ = false;
  FramePtr palette_;  // the movie's, from the statistics
  ColourCount movieColours_;
  bool framesWithinLimit_ = true;
  FilterGraph mapping_;
  bool mappingStarted_ = false;
  int64_t nextPts_ = 0;
};

}  // namespace lmr::lmrexport
