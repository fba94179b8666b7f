/*
 * Turns RGB pictures into palette pictures through two filter graphs that share one pts counter.
 * When a preview is wanted, open builds a statistics graph, and preview feeds it every picture
 * while ColourCount tallies colours for each frame and for the whole movie. The first map call
 * runs startMapping, which drains the movie palette, settles Auto and builds the mapping graph.
 * Calls go open, preview for each picture when wantsPreview, map for each picture, then end.
 */
#include "tools/lmrexport/gif_palette.h"

namespace lmr::lmrexport {

namespace {

// Gives the dither name that paletteuse takes; None, and any value outside the enum, give none.
const char* ditherName(Dither dither) {
  switch (dither) {
    case Dither::Bayer: return "bayer";
    case Dither::FloydSteinberg: return "floyd_steinberg";
    case Dither::None: break;
  }
  return "none";
}

// All 256 entries for colours: GIF has no alpha here, so none is kept back
// for transparency.
constexpr const char* PaletteOptions = "max_colors=256:reserve_transparent=0";

}  // namespace

// Returns false only for a new colour past Limit, which is the 257th distinct one; a colour
// already held returns true. The table never fills, since add stops at 257 entries in 1024 slots,
// so probing always ends. Example: colour 1 times 2654435761 keeps its top 10 bits, which is slot
// 632.
bool ColourCount::insert(uint32_t colour) {
  // Fibonacci hashing into 1024 slots, then the next free one.
  uint32_t slot = (colour * 2654435761u) >> 22;
  while (slots_[slot] != Empty) {
    if (slots_[slot] == colour) return true;
    slot = (slot + 1) & 1023;
  }
  slots_[slot] = colour;
  return ++count_ <= Limit;
}

void ColourCount::add(const Picture& picture) {
  uint32_t previous = Empty;
  // Only whole RGB triples are read, and reading stops once the count has passed Limit, since more
  // colours change nothing.
  for (size_t i = 0; i + 2 < picture.rgb.size() && count_ <= Limit; i += 3) {
    const uint32_t colour = uint32_t{picture.rgb[i]} << 16 | uint32_t{picture.rgb[i + 1]} << 8 | picture.rgb[i + 2];
    // A run of equal pixels is tallied once, without a table lookup.
    if (colour == previous) continue;
    previous = colour;
    if (!insert(colour)) return;
  }
}

bool GifPalette::open(const StreamShape& shape, std::string& error) {
  shape_ = shape;
  if (!wantsPreview()) return true;
  // The time base is the inverse of the frame rate, so pts count pictures: at 12 frames a second,
  // pts 5 is 5/12 s.
  const FilterInput input{"in", shape.width, shape.height, AV_PIX_FMT_RGB24, {shape.rate.den, shape.rate.num}};
  return statistics_.build(std::string("[in]palettegen=") + PaletteOptions + ":stats_mode=full[out]", {input},
                           error);
}

bool GifPalette::preview(const Picture& picture, std::string& error) {
  FramePtr frame = rgbFrame(picture);
  if (!frame) {
    error = "no memory for a picture";
    return false;
  }
  frame->pts = nextPts_++;
  ColourCount frameColours;
  frameColours.add(picture);
  // Stays true only while every previewed frame holds at most 256 colours; the movie count stops
  // adding once it is over.
  framesWithinLimit_ = framesWithinLimit_ && frameColours.withinLimit();
  if (movieColours_.withinLimit()) movieColours_.add(picture);
  previewed_ = true;
  return statistics_.push(0, frame.get(), error);
}

bool GifPalette::startMapping(std::string& error) {
  mappingStarted_ = true;
  nextPts_ = 0;
  if (previewed_) {
    std::vector<FramePtr> palettes;
    // Pushing null ends the statistics input so that palettegen gives its palette; the last frame
    // pulled is the one taken.
    if (!statistics_.push(0, nullptr, error) || !statistics_.pull(palettes, error)) return false;
    if (palettes.empty()) {
      error = "no palette came out of the movie's pictures";
      return false;
    }
    palette_ = std::move(palettes.back());
  }
  if (choice_ == PaletteChoice::Auto) {
    const bool movieFits = previewed_ && movieColours_.withinLimit();
    // Movie when all pictures fit together, Frame when only each one fits, Movie otherwise; with
    // nothing previewed it settles on Frame, since framesWithinLimit_ starts true.
    choice_ = !movieFits && framesWithinLimit_ ? PaletteChoice::Frame : PaletteChoice::Movie;
  }
  if (choice_ == PaletteChoice::Movie && !palette_) {
    error = "the movie's palette is missing";
    return false;
  }
  const AVRational timeBase{shape_.rate.den, shape_.rate.num};
  const FilterInput pictures{"in", shape_.width, shape_.height, AV_PIX_FMT_RGB24, timeBase};
  // Ordered dithering stays put from frame to frame; error diffusion is
  // kept to the area that changed, so still parts do not shimmer.
  std::string use = std::string("paletteuse=dither=") + ditherName(dither_);
  if (dither_ == Dither::FloydSteinberg) use += ":diff_mode=rectangle";
  if (choice_ == PaletteChoice::Frame) {
    // Each picture is split: one copy makes its own palette and the other is mapped with it, with
    // new=1 taking a fresh palette each frame.
    return mapping_.build(std::string("[in]split[a][b];[a]palettegen=") + PaletteOptions +
                              ":stats_mode=single[p];[b][p]" + use + ":new=1[out]",
                          {pictures}, error);
  }
  const FilterInput palette{"pal", palette_->width, palette_->height, static_cast<AVPixelFormat>(palette_->format),
                            timeBase};
  palette_->pts = 0;
  // The single palette is pushed at pts 0 and its input closed before any picture arrives.
  return mapping_.build("[in][pal]" + use + "[out]", {pictures, palette}, error) &&
         mapping_.push(1, palette_.get(), error) && mapping_.push(1, nullptr, error);
}

bool GifPalette::map(const Picture& picture, std::vector<FramePtr>& out, std::string& error) {
  if (!mappingStarted_ && !startMapping(error)) return false;
  FramePtr frame = rgbFrame(picture);
  if (!frame) {
    error = "no memory for a picture";
    return false;
  }
  frame->pts = nextPts_++;
  return mapping_.push(0, frame.get(), error) && mapping_.pull(out, error);
}

bool GifPalette::end(std::vector<FramePtr>& out, std::string& error) {
  // With no picture mapped there is no graph, so there is nothing to flush.
  if (!mappingStarted_) return true;
  return mapping_.push(0, nullptr, error) && mapping_.pull(out, error);
}

}  // namespace lmr::lmrexport
