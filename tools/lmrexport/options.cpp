/*
 * Reads lmrexport's command line into Options, and holds the usage and help texts. Each argument
 * is classified by lmr2png's readCommandWord. An option is looked up in OptionTable, whose entry
 * checks the value and writes it into a shared Parsing state, with flags noting which options were
 * given. Only after every argument is read does parseArguments combine scale mode and alignment
 * into viewFlags. It then applies the checks that span options: batch or one movie, the format
 * from the output name, batch defaults, and each video codec's --crf ceiling.
 */
#include "tools/lmrexport/options.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>

#include "player/engine/view_matrix.h"
#include "tools/lmr2png/options.h"

namespace lmr::lmrexport {

const char* const UsageLine =
    "Usage: lmrexport MOVIE.lmr -o OUT.mp4|.webm|.gif|.apng|.png [options]\n"
    "       lmrexport --batch TREE -o OUT [--formats mp4,webm,gif,apng,png,poster] [--jobs N]\n"
    "                 [--shard K/N] [options]\n"
    "       lmrexport --help\n";

const char* const HelpText = R"(lmrexport: plays a movie as the player would and writes it as a video, an
animated picture or PNG pictures; or does that for every movie in a folder
tree.

The movie plays through the player's own engine, renderer and frame clock:
frame 0 once it is complete, then one frame a tick at the movie's rate, the
frames' actions run, no mouse. One pass of the timeline is written: from
frame 0 until the last frame has been shown or the movie stops, so a movie
of N frames without actions gives N frames. A movie whose actions keep it
playing without reaching its end is cut at the cap (--cap), and the tool
says so. Where the player would play on after the last frame written (it
loops, or was cut while playing), GIF and APNG repeat for ever; where it
stops, they play once.

Usage: lmrexport MOVIE.lmr -o OUT [options]

  -o OUT            the output; its format comes from the name:
                      .mp4   H.264 video, 4:2:0, at the movie's frame rate
                      .webm  VP9 video (VP8 with --codec vp8)
                      .gif   animated GIF, 256 colours
                      .apng  animated PNG, lossless
                      .png   one picture, the poster frame (--poster N);
                             with %d or %04d in the name, a PNG file per
                             frame, numbered by frame (frame-%04d.png)
                    Outputs are written under a temporary name beside OUT
                    and renamed when complete: a failed run leaves none.
  --format F        the format, when the name does not tell it: mp4, webm,
                    gif, apng, png (a sequence), poster
  --poster N        the poster frame: frame N of the pass (default 0)

Batch work:
  --batch TREE      export every movie in the folder tree TREE into the
                    folder -o OUT, in the same tree shape. Movies are found
                    by their first bytes ("LMV"), whatever their names; a
                    file named .lmr that is no movie is reported as such.
                    Each movie is exported by a process of its own, so a
                    bad file costs only itself. Outputs per movie NAME.lmr:
                    NAME.mp4, NAME.webm, NAME.gif, NAME.apng, NAME.png (the
                    poster) and NAME.frames/00000.png ... (png).
  --formats LIST    the outputs per movie, comma-separated (default mp4)
  --jobs N          movies exported at once (default: one per core)
  --shard K/N       export only part K of N (1 <= K <= N): the files are
                    split by their sorted paths into N runs of nearly the
                    same length, so N machines can share a large archive
  --timeout S       a movie taking longer than S seconds stops there and
                    keeps what played (default 600 in a batch, none for one
                    movie); one stuck inside a frame is ended 60 s later
  A batch writes OUT/report.csv and OUT/report.json (one JSON object a
  line): per movie its path, size, version, frame size, rate, frame
  counts, status, how its pass ended, the outputs and their sizes, the
  error if any, a note (a cut) and the time taken. Shard K of N writes
  OUT/report-K-of-N.csv and .json instead (K with leading zeros), and only
  shard 1 writes the CSV header, so the shards' reports merge by
  concatenation in shard order:  cat OUT/report-*-of-N.csv > report.csv
  A batch is resumable: a movie whose outputs are all newer than it is
  kept as it is, with its report line from when it was exported.

Picture:
  --size WxH        the picture size in pixels, 1 to 8000 a side. Default:
                    the movie's frame rectangle at 20 movie units a pixel,
                    at most 3840 on its longer side
  --scale F         the default size times F (e.g. 0.5, 2; at most 8000 a
                    side): vectors are rendered at that size, not scaled
                    afterwards
  --scale MODE      how the frame fits a --size of another shape: showall
                    (default), noborder or exactfit
  --salign LRTB     alignment, any of the letters L, R, T, B
  --quality Q       the player's quality: low, high or best (default best)
  --bgcolor RRGGBB  the page's background colour, over the movie's own

Time:
  --frames A-B      write frames A to B of the pass (A- : from A to the end)
  --cap N           cut a pass after N frames; --cap Ns after N seconds of
                    the movie's time (default 60s)
  --loops N         write the pass N times into a video (default 1)
  --no-loop         play as a page with loop=false: the player stops on the
                    last frame, so GIF and APNG play once

Encoding:
  --crf N           video quality, lower is better: H.264 0-51 (default
                    18), VP9 0-63 (default 28), VP8 0-63 (default 10)
  --codec C         the WebM codec: vp9 (default) or vp8
  --palette P       GIF palette: auto (default: one for the movie when its
                    colours fit, else one a frame when each frame's do,
                    else one for the movie), movie, or frame
  --dither D        GIF dithering: none (default), bayer or floyd
  --quiet           no progress bar and no notes (errors still show)

A progress bar (frames or movies done, rate, time left) shows on a
terminal and stays away from pipes and logs.

Exit status:
  0  written
  3  written, but the movie ended early (damaged or cut short: what played
     is kept), the frames asked for were not reached (the output shows the
     last frame), or the time limit came first; standard error says which.
     In a batch: the report was written, and some movie is not 0
  1  nothing written: the file cannot be read or is not a movie (a batch:
     TREE is not a folder)
  2  nothing written: the command line is wrong
  4  an output cannot be written (a batch: the output folder or the
     report)
)";

namespace {

// The cast to unsigned char keeps tolower defined for bytes above 127 where char is signed.
std::string lowerCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The whole text must be a number in (0, 1000] of at most 20 characters: "0.5" and "2" pass, while
// "0", "-1" and "2x" fail.
bool parseFraction(const std::string& text, double& out) {
  if (text.empty() || text.size() > 20) return false;
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  return end == text.c_str() + text.size() && out > 0 && out <= 1000;
}

// A-B or A-.
bool parseRange(const std::string& text, int32_t& first, int32_t& last) {
  // The text is split at the first dash. "3-7" gives 3 and 7, "5-" gives 5 and -1 for to the end,
  // and "7-3" is refused because the end may not come before the start.
  const size_t dash = text.find('-');
  if (dash == std::string::npos || !lmr2png::parseCount(text.substr(0, dash), INT32_MAX - 1, first)) return false;
  if (dash + 1 == text.size()) {
    last = -1;
    return true;
  }
  return lmr2png::parseCount(text.substr(dash + 1), INT32_MAX - 1, last) && last >= first;
}

// A trailing s switches to seconds, so "60s" gives 60 seconds and "120" gives 120 frames. Zero is
// refused either way.
bool parseCap(std::string text, Cap& out) {
  out.seconds = !text.empty() && text.back() == 's';
  if (out.seconds) text.pop_back();
  int32_t value = 0;
  if (!lmr2png::parseCount(text, INT32_MAX, value) || value < 1) return false;
  out.value = value;
  return true;
}

// Both numbers are capped at 1000000. "2/5" gives part 2 of 5, while "0/5" and "6/5" fail the 1 <=
// K <= N test.
bool parseShard(const std::string& text, int32_t& shard, int32_t& shards) {
  const size_t slash = text.find('/');
  return slash != std::string::npos && lmr2png::parseCount(text.substr(0, slash), 1000000, shard) &&
         lmr2png::parseCount(text.substr(slash + 1), 1000000, shards) && shard >= 1 && shard <= shards;
}

// The loop runs while start is at most the size, and the npos of the last piece is clamped to the
// size. So the final name is read, and start then passes the end. An empty list or a trailing
// comma hands an empty name to parseFormatName. Repeats keep their first place: "mp4,gif,mp4"
// gives mp4 and gif.
bool parseFormatList(const std::string& text, std::vector<OutputFormat>& out) {
  out.clear();
  size_t start = 0;
  while (start <= text.size()) {
    const size_t comma = std::min(text.find(',', start), text.size());
    OutputFormat format;
    if (!parseFormatName(text.substr(start, comma - start), format)) return false;
    if (std::find(out.begin(), out.end(), format) == out.end()) out.push_back(format);
    start = comma + 1;
  }
  return !out.empty();
}

// What the command line says so far: the options, and what is decided
// only once all are read.
struct Parsing {
  Options o;
  uint32_t scaleMode = ScaleShowAll;  // with alignFlags, becomes viewFlags
  uint32_t alignFlags = 0;
  // The Given flags feed the checks after the loop. formatGiven refuses --format in a batch and
  // skips reading the format from the name. posterGiven demands a poster output. timeoutGiven
  // keeps the batch default off, and crfGiven starts the per-codec ceiling check.
  bool formatGiven = false;
  bool posterGiven = false;
  bool timeoutGiven = false;
  bool crfGiven = false;
};

// One option: its name, whether it takes a value, and what it does with
// it; false with the expected form in `expected`.
struct OptionEntry {
  const char* name;
  bool takesValue;
  bool (*apply)(const std::string& value, Parsing& parsing, std::string& expected);
};

// Entries are found by exact name. Each one sets expected before checking, so a refusal can quote
// the form. A value written into Parsing before its check fails never reaches the caller, since a
// refusal ends parseArguments before result is assigned.
const OptionEntry OptionTable[] = {
    {"-o", true, [](const std::string& v, Parsing& p, std::string& e) {
       e = "a file or folder name";
       p.o.outputPath = v;
       return !v.empty();
     }},
    {"--format", true, [](const std::string& v, Parsing& p, std::string& e) {
       e = "mp4, webm, gif, apng, png or poster";
       p.formatGiven = true;
       return parseFormatName(lowerCase(v), p.o.format);
     }},
    {"--formats", true, [](const std::string& v, Parsing& p, std::string& e) {
       e = "a comma-separated list of mp4, webm, gif, apng, png, poster";
       return parseFormatList(lowerCase(v), p.o.formats);
     }},
    {"--batch", true, [](const std::string& v, Parsing& p, std::string& e) {
       e = "a folder";
       p.o.batchTree = v;
       return !v.empty();
     }},
    {"--poster", true, [](const std::string& v, Parsing& p, std::string& e) {
       e = "a frame number from 0";
       p.posterGiven = true;
       return lmr2png::parseCount(v, INT32_MAX - 1, p.o.settings.posterFrame);
     }},
    {"--size", true, [](const std::string& v, Parsing& p, std::string& e) {
       e = "WxH, 1 to " + std::to_string(lmr2png::MaxImageSide) + " pixels a side";
       return lmr2png::parseSize(v, p.o.settings.width, p.o.settings.height);
     }},
    {"--scale", true, [](const std::string& v, Parsing& p, std::string& e) {
       e = "a factor such as 0.5 or 2, or showall, noborder, exactfit";
       const std::string mode = lowerCase(v);
       if (mode == "showall") p.scaleMode = ScaleShowAll;
       else if (mode == "noborder") p.scaleMode = ScaleNoBorder;
       else if (mode == "exactfit") p.scaleMode = ScaleExactFit;
       else return parseFraction(v, p.o.settings.scale);
       return true;
     }},
    {"--salign", true, [](const std::string& v, Parsing& p, std::string& e) {
       e = "letters L, R, T, B";
       return lmr2png::parseAlign(v, p.alignFlags);
     }},
    {"--quality", true, [](const std::string& v, Parsing& p, std::string& e) {
       e = "low, high or best";
       p.o.settings.play.quality = lowerCase(v);
       return p.o.settings.play.quality == "low" || p.o.settings.play.quality == "high" ||
              p.o.settings.play.quality == "best";
     }},
    {"--bgcolor", true, [](const std::string& v, Parsing& p, std::string& e) {
       e = "RRGGBB in hex";
       PackedColor ignored = 0;
       // The stored text, with any leading '#' removed, is what goes to the player as bgcolor; the
       // parsed colour only checks the form.
       p.o.settings.play.background = v[0] == '#' ? v.substr(1) : v;
       return lmr2png::parseColor(v, ignored);
     }},
    {"--frames", true, [](const std::string& v, Parsing& p, std::string& e) {
       e = "A-B or A-, frame numbers from 0";
       return parseRange(v, p.o.settings.firstFrame, p.o.settings.lastFrame);
     }},
    {"--cap", true, [](const std::string& v, Parsing& p, std::string& e) {
       e = "a number of frames, or of seconds with an s (60s)";
       return parseCap(v, p.o.settings.cap);
     }},
    {"--loops", true, [](const std::string& v, Parsing& p, std::string& e) {
       e = "a count from 1 to 1000";
       // The top of 1000 comes from parseCount's limit, and the extra test refuses 0.
       return lmr2png::parseCount(v, 1000, p.o.settings.loops) && p.o.settings.loops >= 1;
     }},
    {"--crf", true, [](const std::string& v, Parsing& p, std::string& e) {
       // 63 is the widest ceiling accepted here. Each video codec's own maximum is checked after
       // all options are read, since --codec and the formats may come later.
       e = "0 to 63";
       p.crfGiven = true;
       return lmr2png::parseCount(v, 63, p.o.settings.crf);
     }},
    {"--codec", true, [](const std::string& v, Parsing& p, std::string& e) {
       e = "vp9 or vp8";
       const std::string codec = lowerCase(v);
       p.o.settings.webmCodec = codec == "vp8" ? VideoCodec::Vp8 : VideoCodec::Vp9;
       return codec == "vp8" || codec == "vp9";
     }},
    {"--palette", true, [](const std::string& v, Parsing& p, std::string& e) {
       e = "auto, movie or frame";
       const std::string choice = lowerCase(v);
       if (choice == "auto") p.o.settings.gif.palette = PaletteChoice::Auto;
       else if (choice == "movie") p.o.settings.gif.palette = PaletteChoice::Movie;
       else if (choice == "frame") p.o.settings.gif.palette = PaletteChoice::Frame;
       else return false;
       return true;
     }},
    {"--dither", true, [](const std::string& v, Parsing& p, std::string& e) {
       e = "none, bayer or floyd";
       const std::string dither = lowerCase(v);
       if (dither == "none") p.o.settings.gif.dither = Dither::None;
       else if (dither == "bayer") p.o.settings.gif.dither = Dither::Bayer;
       else if (dither == "floyd") p.o.settings.gif.dither = Dither::FloydSteinberg;
       else return false;
       return true;
     }},
    {"--jobs", true, [](const std::string& v, Parsing& p, std::string& e) {
       e = "a count from 1 to 1024";
       return lmr2png::parseCount(v, 1024, p.o.jobs) && p.o.jobs >= 1;
     }},
    {"--shard", true, [](const std::string& v, Parsing& p, std::string& e) {
       e = "K/N with 1 <= K <= N";
       return parseShard(v, p.o.shard, p.o.shards);
     }},
    {"--timeout", true, [](const std::string& v, Parsing& p, std::string& e) {
       e = "seconds from 1";
       p.timeoutGiven = true;
       // The ceiling is 86400 × 365 = 31536000 seconds.
       return lmr2png::parseCount(v, 86400 * 365, p.o.timeoutSeconds) && p.o.timeoutSeconds >= 1;
     }},
    {"--no-loop", false, [](const std::string&, Parsing& p, std::string&) {
       p.o.settings.play.loop = false;
       return true;
     }},
    {"--quiet", false, [](const std::string&, Parsing& p, std::string&) {
       p.o.quiet = true;
       return true;
     }},
};

// Only the text's end is lowercased, so end must already be lower case: "OUT.MP4" matches ".mp4".
bool endsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && lowerCase(text.substr(text.size() - end.size())) == end;
}

// The one movie's output format from -o, unless --format gave it.
bool resolveSingleOutput(Parsing& p, std::string& error) {
  Options& out = p.o;
  NumberedName names;
  // Only the file name is examined for a frame number, so a '%' in a folder of the path neither
  // makes a sequence nor is refused.
  const std::string fileName = std::filesystem::path(out.outputPath).filename().string();
  const bool numbered = NumberedName::parse(fileName, names);
  if (!numbered && fileName.find('%') != std::string::npos) {
    error = "a '%' in " + fileName + " must be one frame number, %d or %04d (%% for a '%')";
    return false;
  }
  if (!p.formatGiven) {
    static const std::pair<const char*, OutputFormat> endings[] = {
        {".mp4", OutputFormat::Mp4}, {".webm", OutputFormat::Webm}, {".gif", OutputFormat::Gif},
        {".apng", OutputFormat::Apng}};
    bool known = false;
    for (const auto& [ending, format] : endings) {
      if (endsWith(out.outputPath, ending)) {
        out.format = format;
        known = true;
      }
    }
    // A .png name means a sequence when the file name holds a frame number, else one poster
    // picture: frame-%04d.png gives a sequence and poster.png a poster.
    if (endsWith(out.outputPath, ".png")) {
      out.format = numbered ? OutputFormat::PngSequence : OutputFormat::Poster;
      known = true;
    }
    if (!known) {
      error = "cannot tell the format from the name " + out.outputPath + " (give --format)";
      return false;
    }
  }
  // This is reached also when the format came from --format, whose name was not examined above.
  if (out.format == OutputFormat::PngSequence && !numbered) {
    error = "a PNG sequence needs a frame number in its name, e.g. -o frame-%04d.png";
    return false;
  }
  if (p.posterGiven && out.format != OutputFormat::Poster) {
    error = "--poster writes one PNG picture: give -o NAME.png";
    return false;
  }
  return true;
}

}  // namespace

// A value-taking option reads its value after '=' or from the next argument, so "--cap=60s" and
// "--cap 60s" match. Flags such as --quiet refuse a value after '='. readCommandWord receives
// moviePath along with each word.
bool parseArguments(const std::vector<std::string>& args, Options& result, std::string& error) {
  Parsing p;
  Options& out = p.o;
  std::vector<std::string> seen;
  for (size_t i = 0; i < args.size(); ++i) {
    const lmr2png::CommandWord word = lmr2png::readCommandWord(args[i], out.moviePath, error);
    if (word.kind == lmr2png::WordKind::Refused) return false;
    // Help is noted but reading goes on, so a bad option after --help still fails. Once every word
    // is accepted, help returns before the cross-option checks.
    if (word.kind == lmr2png::WordKind::Help) out.help = true;
    if (word.kind != lmr2png::WordKind::Option) continue;
    // A value follows as the next argument, or after '='.
    const std::string& name = word.name;
    std::string value = word.value;
    const bool hasValue = word.hasValue;
    const OptionEntry* entry = nullptr;
    for (const OptionEntry& s : OptionTable) {
      if (name == s.name) entry = &s;
    }
    if (!entry) {
      error = "unknown option " + name;
      return false;
    }
    // Each option may appear once; a second --loops fails even with the same value.
    if (std::find(seen.begin(), seen.end(), name) != seen.end()) {
      error = name + " is given twice";
      return false;
    }
    seen.push_back(name);
    if (entry->takesValue && !hasValue) {
      if (i + 1 >= args.size()) {
        error = name + " needs a value";
        return false;
      }
      value = args[++i];
    } else if (!entry->takesValue && hasValue) {
      error = name + " takes no value";
      return false;
    }
    std::string expected;
    if (!entry->apply(value, p, expected)) {
      error = "bad value for " + name + ": '" + value + "' (" + expected + ")";
      return false;
    }
  }
  // scaleMode and alignFlags are ORed into one view value, which is show-all with no alignment
  // unless given.
  out.settings.play.viewFlags = p.scaleMode | p.alignFlags;
  // The result is assigned here so a help request reaches the caller, and again at the end once
  // defaults and checks are applied.
  result = out;
  if (out.help) return true;

  if (out.outputPath.empty()) {
    error = out.batch() ? "no output folder given (-o OUT)" : "no output given (-o OUT.mp4, ...)";
    return false;
  }
  // A batch needs -o as a folder and no movie path. --format is refused because every movie takes
  // the --formats list, which defaults to mp4. The batch timeout default applies unless --timeout
  // was given.
  if (out.batch()) {
    if (!out.moviePath.empty()) {
      error = "a movie and --batch given: one or the other";
      return false;
    }
    if (p.formatGiven) {
      error = "a batch takes --formats, not --format";
      return false;
    }
    if (out.formats.empty()) out.formats = {OutputFormat::Mp4};
    if (!p.timeoutGiven) out.timeoutSeconds = DefaultBatchTimeoutSeconds;
  } else {
    if (out.moviePath.empty()) {
      error = "no movie given";
      return false;
    }
    // Any --jobs value, being at least 1, trips this check, while --shard 1/1 leaves shards at 1
    // and passes.
    if (!out.formats.empty() || out.jobs != 0 || out.shards != 1) {
      error = "--formats, --jobs and --shard are for a batch (--batch TREE)";
      return false;
    }
    if (!resolveSingleOutput(p, error)) return false;
    // The single format becomes the formats list, so the --crf check below treats both modes
    // alike.
    out.formats = {out.format};
  }
  if (p.crfGiven) {
    for (OutputFormat format : out.formats) {
      // MP4 is checked against H.264 and WebM against the chosen --codec; GIF, APNG and PNG ignore
      // --crf. For example, "--crf 60 --formats mp4,webm" fails on mp4 when H.264's maxCrf is
      // below 60.
      const VideoCodec codec = format == OutputFormat::Mp4 ? VideoCodec::H264 : out.settings.webmCodec;
      const bool video = format == OutputFormat::Mp4 || format == OutputFormat::Webm;
      if (video && out.settings.crf > maxCrf(codec)) {
        error = "--crf " + std::to_string(out.settings.crf) + " is above " + std::to_string(maxCrf(codec)) +
                ", the most " + formatName(format) + " takes";
        return false;
      }
    }
  }
  result = out;
  return true;
}

}  // namespace lmr::lmrexport
