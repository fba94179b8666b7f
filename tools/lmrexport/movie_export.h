// Exports one movie into any number of outputs in one go: the movie is
// played once for all of them (once more first when a GIF wants its
// palette chosen for the whole movie, and again for each further loop of
// a video), each picture handed to the outputs that want it.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/lmrexport/animated_image_sinks.h"
#include "tools/lmrexport/movie_facts.h"
#include "tools/lmrexport/movie_playback.h"
#include "tools/lmrexport/png_sinks.h"
#include "tools/lmrexport/video_file_sink.h"

namespace lmr::lmrexport {

class ProgressBar;

enum class OutputFormat { Mp4, Webm, Gif, Apng, PngSequence, Poster };

// The format's name on the command line and in reports ("mp4", "poster").
const char* formatName(OutputFormat format);
bool parseFormatName(const std::string& name, OutputFormat& out);

struct OutputRequest {
  OutputFormat format = OutputFormat::Mp4;
  std::string path;  // a file; for a sequence the folder the pictures go in
  NumberedName names;       // a sequence's file names
  bool wholeFolder = false; // a sequence's folder appears complete, or not at all
};

// How long a pass may go on: a number of pictures, or of seconds of the
// movie's own time.
struct Cap {
  int64_t value = 60;
  bool seconds = true;
};

struct ExportSettings {
  int32_t width = 0;  // 0 and 0: the frame rectangle at 20 units a pixel, times scale
  int32_t height = 0;
  double scale = 1.0;
  PlaySettings play;  // its size is worked out from the above
  int32_t firstFrame = 0;
  int32_t lastFrame = -1;  // -1: to the end of the pass
  int32_t posterFrame = 0;
  Cap cap;
  int32_t loops = 1;  // a video holds the pass this many times
  VideoCodec webmCodec = VideoCodec::Vp9;
  int32_t crf = -1;  // -1: the codec's default
  int32_t threads = 0;
  GifSettings gif;
  // The export stops between two pictures once this time has passed and
  // keeps what it has; none when zero.
  std::chrono::steady_clock::time_point deadline{};
};

struct ExportResult {
  int status = 0;  // an exit status (exit_status.h)
  bool read = false;  // the file could be read; `facts` hold
  MovieFacts facts;
  int32_t width = 0;  // the pictures written
  int32_t height = 0;
  int32_t pictures = 0;  // of one pass
  PassEnding ending = PassEnding::LastFrame;
  bool repeats = false;    // animated pictures repeat for ever
  bool timedOut = false;   // the deadline came first
  std::vector<std::string> notes;     // worth knowing: the pass was cut at the cap
  std::vector<std::string> warnings;  // why the status is 3: an early end, frames not reached
  std::string error;               // why outputs are missing, or why nothing was written
  std::vector<std::string> failed; // the outputs not written (the others are)
};

ExportResult exportMovie(const std::string& moviePath, const std::vector<OutputRequest>& outputs,
                         const ExportSettings& settings, ProgressBar* progress);

// A movie's own size is kept to this many pixels on its longer side
// (4K video): a header may declare any frame, and a batch must not spend
// hundreds of megabytes a picture on one. --size and --scale go further.
constexpr int32_t MaxDefaultSide = 3840;

// The picture size for a movie's frame rectangle under the settings.
void outputSize(const ExportSettings& settings, const Rect& frameRect, int32_t& width, int32_t& height);
// Frames per second as a fraction, from the header's 8.8 rate.
FrameRate frameRateOf(uint32_t rate);

}  // namespace lmr::lmrexport
