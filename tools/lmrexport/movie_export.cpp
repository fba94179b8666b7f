/*
 * Plays a movie once per pass and hands each picture to the outputs that want it. exportMovie
 * reads the movie, works out the picture size, frame rate and cap, opens one sink per request, and
 * sorts the outputs into up to three pass plans. PassRunner plays each plan, keeps one progress
 * count across all passes, and lets the last picture stand in for frames never reached. A failed
 * output drops out while the rest go on; at the end the sinks are finished, and the first pass's
 * outcome becomes notes, warnings and an exit status.
 */
#include "tools/lmrexport/movie_export.h"

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <memory>
#include <numeric>

#include "tools/lmr2png/frame_render.h"
#include "tools/lmr2png/options.h"
#include "tools/lmrexport/exit_status.h"
#include "tools/lmrexport/progress_bar.h"

namespace lmr::lmrexport {

namespace {

struct FormatEntry {
  OutputFormat format;
  const char* name;
};
// One table serves both formatName and parseFormatName, so a name read back gives the same format.
constexpr FormatEntry Formats[] = {{OutputFormat::Mp4, "mp4"},         {OutputFormat::Webm, "webm"},
                                   {OutputFormat::Gif, "gif"},         {OutputFormat::Apng, "apng"},
                                   {OutputFormat::PngSequence, "png"}, {OutputFormat::Poster, "poster"}};

// An output and what it is handed: the frames of the range (every loop
// for a video, the first pass for the others), or the poster frame.
struct Output {
  OutputRequest request;
  std::unique_ptr<FrameSink> sink;
  bool poster = false;
  bool video = false;
  std::string error;  // it failed: it gets nothing more and is not written

  // Hands the picture over unless it failed before; false when it fails now.
  bool take(const Picture& picture, bool preview) {
    // A failed output swallows further pictures and reports no new failure.
    if (!error.empty()) return true;
    const bool ok = preview ? sink->preview(picture, error) : sink->add(picture, error);
    // A sink that fails without a message still gets one naming its path.
    if (!ok && error.empty()) error = "cannot write " + request.path;
    return ok;
  }
};

std::unique_ptr<FrameSink> makeSink(const OutputRequest& request, const ExportSettings& settings) {
  VideoSettings video;
  video.crf = settings.crf;
  video.threads = settings.threads;
  switch (request.format) {
    case OutputFormat::Mp4: video.codec = VideoCodec::H264; return std::make_unique<VideoFileSink>(request.path, video);
    case OutputFormat::Webm:
      video.codec = settings.webmCodec;
      return std::make_unique<VideoFileSink>(request.path, video);
    case OutputFormat::Gif: return std::make_unique<GifFileSink>(request.path, settings.gif);
    case OutputFormat::Apng: return std::make_unique<ApngFileSink>(request.path);
    case OutputFormat::PngSequence:
      // The sequence is given the range's first frame, never below 0.
      return std::make_unique<PngSequenceSink>(request.path, request.names, std::max(settings.firstFrame, 0),
                                               request.wholeFolder);
    case OutputFormat::Poster: break;
  }
  // Poster, and any value outside the enum, make a poster sink.
  return std::make_unique<PosterSink>(request.path);
}

// Which pictures of a pass go where, and what became of them.
struct PassPlan {
  std::vector<Output*> range;    // frames firstFrame to lastFrame
  std::vector<Output*> posters;  // the poster frame
  bool preview = false;          // range pictures go to preview, not add

  // True while any output in either list has not failed; once it is false the pass stops.
  bool anyLeft() const {
    for (const auto* list : {&range, &posters}) {
      for (const Output* output : *list) {
        if (output->error.empty()) return true;
      }
    }
    return false;
  }
};

struct PassOutcome {
  PassResult result;
  bool rangeMissed = false;   // no frame of the range was shown: the last one stood in
  bool posterMissed = false;  // likewise for the poster
  bool timedOut = false;
  int32_t lastIndex = -1;
};

class PassRunner {
 public:
  PassRunner(const std::vector<uint8_t>& file, const MovieFacts& facts, const ExportSettings& settings,
             const PlaySettings& play, int32_t cap, ProgressBar* progress, int64_t passes)
      : file_(file), facts_(facts), settings_(settings), play_(play), cap_(cap), progress_(progress),
        passes_(passes) {
    // A pass is expected to run to the timeline's end, the range's or the
    // cap, whichever comes first; a movie that loops by its actions runs
    // past its timeline, and is then expected to run to the cap.
    perPass_ = cap;
    // Example: cap 720, a timeline of 100 frames and no last frame give 100 pictures a pass.
    if (facts.complete()) perPass_ = std::min<int64_t>(perPass_, facts.timelineFrames());
    if (settings.lastFrame >= 0) perPass_ = std::min<int64_t>(perPass_, settings.lastFrame + 1);
  }

  PassOutcome run(const PassPlan& plan) {
    PassOutcome outcome;
    const int32_t first = settings_.firstFrame;
    const int32_t last = settings_.lastFrame < 0 ? INT32_MAX : settings_.lastFrame;
    // The pass is played only as far as some output needs it.
    int32_t stopAt = -1;
    // With both lists empty, stopAt stays -1, so the pass stops after its first picture.
    if (!plan.range.empty()) stopAt = last;
    if (!plan.posters.empty()) stopAt = std::max(stopAt, settings_.posterFrame);
    bool rangeSeen = false;
    bool posterSeen = false;
    Picture lastPicture;
    // An output that fails drops out; the others go on.
    const auto hand = [&](const std::vector<Output*>& outputs, const Picture& picture, bool preview) {
      for (Output* output : outputs) output->take(picture, preview);
      return plan.anyLeft();
    };
    outcome.result = playPass(file_, facts_, play_, cap_, [&](const Picture& picture, int32_t index) {
      ++done_;
      // A picture past the estimate shows the movie plays on, so the estimate rises to the cap, or
      // to the range's end when one is set. Example: estimate 100, two passes, cap 720: the total
      // goes from 200 to 1440.
      if (index >= perPass_) perPass_ = settings_.lastFrame >= 0 ? std::min(cap_, settings_.lastFrame + 1) : cap_;
      // The total never falls below the pictures done, so the bar never runs past its end.
      if (progress_) progress_->update(done_, std::max(perPass_ * passes_, done_));
      outcome.lastIndex = index;
      if (index >= first && index <= last && !plan.range.empty()) {
        rangeSeen = true;
        if (!hand(plan.range, picture, plan.preview)) return false;
      }
      if (index == settings_.posterFrame && !plan.posters.empty()) {
        posterSeen = true;
        if (!hand(plan.posters, picture, false)) return false;
      }
      // Kept in case the range or the poster frame is never reached.
      if ((!rangeSeen && !plan.range.empty()) || (!posterSeen && !plan.posters.empty())) lastPicture = picture;
      // Returning false ends the pass at the last frame any output needs.
      if (index >= stopAt) return false;
      // A default time point means there is no deadline.
      if (settings_.deadline != std::chrono::steady_clock::time_point{} &&
          std::chrono::steady_clock::now() >= settings_.deadline) {
        outcome.timedOut = true;
        return false;
      }
      return true;
    });
    if (!plan.anyLeft()) return outcome;
    if (!plan.range.empty() && !rangeSeen) {
      outcome.rangeMissed = true;
      // The last picture played stands in, once, for the whole missing range.
      hand(plan.range, lastPicture, plan.preview);
    }
    if (!plan.posters.empty() && !posterSeen) {
      outcome.posterMissed = true;
      hand(plan.posters, lastPicture, false);
    }
    return outcome;
  }

 private:
  const std::vector<uint8_t>& file_;
  const MovieFacts& facts_;
  const ExportSettings& settings_;
  const PlaySettings& play_;
  int32_t cap_;
  ProgressBar* progress_;
  int64_t passes_;
  int64_t perPass_;
  int64_t done_ = 0;
};

int32_t capPictures(const Cap& cap, const FrameRate& rate) {
  int64_t pictures = cap.value;
  // Every frame that starts before the cap's time.
  if (cap.seconds) pictures = (cap.value * rate.num + rate.den - 1) / rate.den;
  // Clamped so that a cap of 0 still plays one picture and a huge cap fits in int32.
  return static_cast<int32_t>(std::clamp<int64_t>(pictures, 1, INT32_MAX));
}

std::string seconds(int64_t pictures, const FrameRate& rate) {
  // Example: 750 pictures at 25/2 frames a second are 60 s, printed to three significant digits as
  // 60 s.
  const double s = static_cast<double>(pictures) * rate.den / rate.num;
  char text[32];
  std::snprintf(text, sizeof text, "%.3g s", s);
  return text;
}

void addNotes(ExportResult& result, const PassOutcome& outcome, const ExportSettings& settings,
              const FrameRate& rate) {
  const std::string shown = std::to_string(outcome.result.pictures);
  const std::string lastShown = std::to_string(outcome.lastIndex);
  // An incomplete frame 0 and data running out are both warnings, but only one is given: an
  // unstarted pass skips the DataEnded one.
  if (!outcome.result.started) {
    result.warnings.push_back("frame 0 is incomplete (" + result.facts.problem +
                           "): the output shows the part of it that is there");
  } else if (outcome.result.ending == PassEnding::DataEnded) {
    result.warnings.push_back("ended early after " + shown + " frame(s): " +
                           (result.facts.problem.empty() ? "the next frame's data never completes"
                                                         : result.facts.problem) +
                           "; what played is kept");
  }
  // A cut at the cap is a note, not a warning, and it does not change the status.
  if (outcome.result.ending == PassEnding::Cut) {
    result.notes.push_back("cut after " + shown + " frames (" + seconds(outcome.result.pictures, rate) +
                           "): the movie was still playing");
  }
  if (outcome.timedOut) {
    result.warnings.push_back("stopped at the time limit after " + shown + " frame(s); what played is kept");
  }
  if (outcome.rangeMissed) {
    result.warnings.push_back("frame " + std::to_string(settings.firstFrame) + " not reached: the pass ends after " +
                           shown + " frame(s); the output shows frame " + lastShown + ", the last");
  }
  if (outcome.posterMissed) {
    result.warnings.push_back("poster frame " + std::to_string(settings.posterFrame) +
                           " not reached: the pass ends after " + shown + " frame(s); the poster shows frame " +
                           lastShown + ", the last");
  }
}

}  // namespace

const char* formatName(OutputFormat format) {
  for (const FormatEntry& entry : Formats) {
    if (entry.format == format) return entry.name;
  }
  return "";
}

bool parseFormatName(const std::string& name, OutputFormat& out) {
  for (const FormatEntry& entry : Formats) {
    if (name == entry.name) {
      out = entry.format;
      return true;
    }
  }
  return false;
}

FrameRate frameRateOf(uint32_t rate) {
  // The player runs a movie of rate 0 at one frame a second.
  if (rate == 0) return FrameRate{1, 1};
  // The rate counts 256ths, reduced: 3200 has gcd 128 with 256, which gives 25/2.
  const int32_t divisor = std::gcd(static_cast<int32_t>(rate), 256);
  return FrameRate{static_cast<int32_t>(rate) / divisor, 256 / divisor};
}

void outputSize(const ExportSettings& settings, const Rect& frameRect, int32_t& width, int32_t& height) {
  // Both sides must be given; one alone is ignored and the default size is used.
  if (settings.width > 0 && settings.height > 0) {
    width = settings.width;
    height = settings.height;
    return;
  }
  const lmr2png::ImageSize base = lmr2png::defaultImageSize(frameRect);
  double w = base.width;
  double h = base.height;
  // The longer side down to `side`, the aspect kept.
  const auto fit = [&](double side) {
    const double longer = std::max(w, h);
    if (longer <= side) return;
    w = std::floor(w * side / longer);
    h = std::floor(h * side / longer);
  };
  // Example: a default 7680 by 4320 fits to 3840 by 2160, and scale 0.5 then gives 1920 by 1080.
  fit(MaxDefaultSide);
  w = std::round(w * settings.scale);
  h = std::round(h * settings.scale);
  // The scaled size is fitted again to lmr2png's own ceiling, and neither side drops below 1.
  fit(lmr2png::MaxImageSide);
  width = std::max(1, static_cast<int32_t>(w));
  height = std::max(1, static_cast<int32_t>(h));
}

ExportResult exportMovie(const std::string& moviePath, const std::vector<OutputRequest>& requests,
                         const ExportSettings& settings, ProgressBar* progress) {
  ExportResult result;
  std::vector<uint8_t> file;
  // An unreadable file and a file that is no movie share ExitNotAMovie.
  if (!readMovie(moviePath, file, result.facts, result.error)) {
    result.status = ExitNotAMovie;
    return result;
  }
  result.read = true;
  if (!result.facts.isMovie()) {
    result.status = ExitNotAMovie;
    result.error = result.facts.problem;
    return result;
  }
  outputSize(settings, result.facts.frameRect, result.width, result.height);
  const FrameRate rate = frameRateOf(result.facts.rate);
  const StreamShape shape{result.width, result.height, rate};
  PlaySettings play = settings.play;
  play.width = result.width;
  play.height = result.height;
  const int32_t cap = capPictures(settings.cap, rate);

  std::vector<Output> outputs;
  for (const OutputRequest& request : requests) {
    Output output{request, makeSink(request, settings), request.format == OutputFormat::Poster,
                  request.format == OutputFormat::Mp4 || request.format == OutputFormat::Webm, ""};
    // An output that cannot open is still kept, so that it is listed among the failed ones at the
    // end.
    if (!output.sink->open(shape, output.error) && output.error.empty()) output.error = "cannot write " + request.path;
    outputs.push_back(std::move(output));
  }

  // Posters go only to the first pass. Every other output takes the first pass; those that want a
  // preview also take a preview pass before it, and videos take each further loop.
  PassPlan preview, first, again;
  preview.preview = true;
  for (Output& output : outputs) {
    if (output.poster) {
      first.posters.push_back(&output);
      continue;
    }
    first.range.push_back(&output);
    if (output.sink->wantsPreview()) preview.range.push_back(&output);
    if (output.video) again.range.push_back(&output);
  }

  // Passes played, for the progress total: an output that wants a preview plus a video with loops
  // 3 give 2 + 2 = 4.
  const int64_t passes = (preview.range.empty() ? 1 : 2) + (again.range.empty() ? 0 : settings.loops - 1);
  PassRunner runner(file, result.facts, settings, play, cap, progress, passes);

  // The preview pass's outcome is dropped; the result describes the first pass.
  if (!preview.range.empty()) runner.run(preview);
  const PassOutcome outcome = runner.run(first);
  // Further loops stop once every video has failed.
  for (int32_t loop = 1; loop < settings.loops && again.anyLeft(); ++loop) runner.run(again);
  if (progress) progress->finish();

  result.pictures = outcome.result.pictures;
  result.ending = outcome.result.ending;
  result.repeats = outcome.result.playsOn;
  result.timedOut = outcome.timedOut;
  for (Output& output : outputs) {
    // Only outputs that have not failed are finished; their errors join into one text, separated
    // by semicolons.
    if (output.error.empty() && !output.sink->finish(result.repeats, output.error) && output.error.empty()) {
      output.error = "cannot write " + output.request.path;
    }
    if (!output.error.empty()) {
      result.failed.push_back(output.request.path);
      if (!result.error.empty()) result.error += "; ";
      result.error += output.error;
    }
  }
  addNotes(result, outcome, settings, rate);
  // A write error outranks an early end, which outranks success.
  if (!result.error.empty()) {
    result.status = ExitCannotWrite;
  } else if (!outcome.result.started || outcome.result.ending == PassEnding::DataEnded || outcome.rangeMissed ||
             outcome.posterMissed || outcome.timedOut) {
    result.status = ExitEndedEarly;
  } else {
    result.status = ExitWritten;
  }
  return result;
}

}  // namespace lmr::lmrexport
