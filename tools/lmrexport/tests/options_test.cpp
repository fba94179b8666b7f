// The command line: what each form means, and the reasons for refusing
// the forms that mean nothing.
#include "tools/lmrexport/options.h"

#include <gtest/gtest.h>

#include "player/engine/view_matrix.h"

namespace lmr::lmrexport {
namespace {

// When the arguments are refused, the current test fails with the parser's reason, and the options
// are returned either way.
Options parsed(const std::vector<std::string>& args) {
  Options options;
  std::string error;
  EXPECT_TRUE(parseArguments(args, options, error)) << error;
  return options;
}

TEST(ExportOptions, TheOutputsNameTellsItsFormat) {
  struct Case {
    const char* name;
    std::vector<std::string> extra;
    OutputFormat format;
  };
  // Case of the extension does not matter, a %04d in a .png name makes a sequence, --poster makes
  // any .png a poster, and --format wins over the extension.
  const Case cases[] = {
      {"a.mp4", {}, OutputFormat::Mp4},          {"A.MP4", {}, OutputFormat::Mp4},
      {"a.webm", {}, OutputFormat::Webm},        {"a.gif", {}, OutputFormat::Gif},
      {"a.apng", {}, OutputFormat::Apng},        {"poster.png", {}, OutputFormat::Poster},
      {"f-%04d.png", {}, OutputFormat::PngSequence}, {"x.png", {"--poster", "3"}, OutputFormat::Poster},
      {"clip.video", {"--format", "mp4"}, OutputFormat::Mp4}, {"pic.png", {"--format", "apng"}, OutputFormat::Apng},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"m.lmr", "-o", c.name};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    // Each case parses the movie m.lmr, -o with the case's name, then its extra arguments.
    EXPECT_EQ(parsed(args).format, c.format) << c.name;
  }
}

TEST(ExportOptions, ValuesAreReadAsTheHelpSays) {
  // Here each value follows its option as a separate word; the second set below uses the
  // --name=value form.
  const Options o = parsed({"m.lmr", "-o", "a.mp4", "--size", "320x240", "--quality", "HIGH", "--frames", "5-9",
                            "--cap", "90s", "--loops", "3", "--bgcolor", "#102030", "--crf", "22", "--no-loop",
                            "--scale", "noborder", "--salign", "lt"});
  EXPECT_EQ(o.settings.width, 320);
  EXPECT_EQ(o.settings.height, 240);
  // Quality is kept in lower case, whatever case it was given in.
  EXPECT_EQ(o.settings.play.quality, "high");
  EXPECT_EQ(o.settings.firstFrame, 5);
  EXPECT_EQ(o.settings.lastFrame, 9);
  // 90s keeps the number and sets the flag for seconds.
  EXPECT_EQ(o.settings.cap.value, 90);
  EXPECT_TRUE(o.settings.cap.seconds);
  EXPECT_EQ(o.settings.loops, 3);
  // The colour is kept without its #.
  EXPECT_EQ(o.settings.play.background, "102030");
  EXPECT_EQ(o.settings.crf, 22);
  EXPECT_FALSE(o.settings.play.loop);
  // noborder and lt combine into one set of view flags.
  EXPECT_EQ(o.settings.play.viewFlags, ScaleNoBorder | AlignLeft | AlignTop);

  const Options d = parsed({"m.lmr", "-o", "a.gif", "--scale=0.5", "--frames=2-", "--cap=100"});
  EXPECT_EQ(d.settings.scale, 0.5);
  // The open range 2- stores -1 as its last frame.
  EXPECT_EQ(d.settings.lastFrame, -1);
  EXPECT_EQ(d.settings.cap.value, 100);
  // A cap with no s counts frames.
  EXPECT_FALSE(d.settings.cap.seconds);
  // Defaults: best quality, a 60 s cap, one loop, the player's loop on.
  EXPECT_EQ(d.settings.play.quality, "best");
  EXPECT_TRUE(d.settings.play.loop);
  // A single export has no time limit by default (0), unlike a batch.
  EXPECT_EQ(d.timeoutSeconds, 0);

  const Options b = parsed({"--batch", "tree", "-o", "out", "--shard", "2/5", "--jobs", "3"});
  EXPECT_TRUE(b.batch());
  // A batch given no --formats makes mp4 only.
  EXPECT_EQ(b.formats, std::vector<OutputFormat>{OutputFormat::Mp4});
  EXPECT_EQ(b.shard, 2);
  EXPECT_EQ(b.shards, 5);
  EXPECT_EQ(b.jobs, 3);
  // A batch gets its default time limit.
  EXPECT_EQ(b.timeoutSeconds, DefaultBatchTimeoutSeconds);
  // A repeated format is kept once, in the order first given.
  EXPECT_EQ(parsed({"--batch", "t", "-o", "o", "--formats", "gif,poster,gif"}).formats,
            (std::vector<OutputFormat>{OutputFormat::Gif, OutputFormat::Poster}));
}

TEST(ExportOptions, CommandsThatMeanNothingAreRefusedWithAReason) {
  struct Case {
    std::vector<std::string> args;
    const char* reason;
  };
  // Each reason needs only to be part of the error text. The refusals cover missing parts, bad
  // values, options outside their mode, and options given twice.
  const Case cases[] = {
      {{}, "no output given"},
      {{"-o", "a.mp4"}, "no movie given"},
      {{"m.lmr", "n.lmr", "-o", "a.mp4"}, "more than one movie"},
      {{"m.lmr", "-o", "a.mov"}, "cannot tell the format"},
      {{"m.lmr", "-o", "a.png", "--format", "png"}, "needs a frame number"},
      {{"m.lmr", "-o", "a.mp4", "--poster", "2"}, "--poster writes one PNG"},
      {{"m.lmr", "-o", "f-%d-%d.png"}, "must be one frame number"},
      {{"m.lmr", "-o", "a.mp4", "--frames", "9-3"}, "bad value for --frames"},
      {{"m.lmr", "-o", "a.mp4", "--cap", "0"}, "bad value for --cap"},
      {{"m.lmr", "-o", "a.mp4", "--size", "0x10"}, "bad value for --size"},
      {{"m.lmr", "-o", "a.mp4", "--scale", "-2"}, "bad value for --scale"},
      {{"m.lmr", "-o", "a.mp4", "--quality", "auto"}, "bad value for --quality"},
      {{"m.lmr", "-o", "a.mp4", "--bgcolor", "red"}, "bad value for --bgcolor"},
      {{"m.lmr", "-o", "a.mp4", "--crf", "60"}, "above 51"},
      {{"m.lmr", "-o", "a.webm", "--codec", "av1"}, "bad value for --codec"},
      {{"m.lmr", "-o", "a.mp4", "--loops", "0"}, "bad value for --loops"},
      {{"m.lmr", "-o", "a.mp4", "--jobs", "2"}, "are for a batch"},
      {{"m.lmr", "-o", "a.mp4", "--quiet=yes"}, "takes no value"},
      {{"m.lmr", "-o", "a.mp4", "--size", "8x8", "--size", "9x9"}, "given twice"},
      {{"m.lmr", "-o", "a.mp4", "--speed"}, "unknown option --speed"},
      {{"m.lmr", "-o"}, "-o needs a value"},
      {{"--batch", "t"}, "no output folder"},
      {{"--batch", "t", "-o", "o", "m.lmr"}, "one or the other"},
      {{"--batch", "t", "-o", "o", "--format", "gif"}, "takes --formats"},
      {{"--batch", "t", "-o", "o", "--formats", "mp4,avi"}, "bad value for --formats"},
      {{"--batch", "t", "-o", "o", "--shard", "4/3"}, "bad value for --shard"},
      {{"--batch", "t", "-o", "o", "--shard", "0/3"}, "bad value for --shard"},
  };
  for (const Case& c : cases) {
    Options options;
    std::string error;
    // parseArguments returns false on a refusal and puts the reason in error.
    EXPECT_FALSE(parseArguments(c.args, options, error)) << c.reason;
    EXPECT_NE(error.find(c.reason), std::string::npos) << "'" << error << "' lacks '" << c.reason << "'";
  }
}

TEST(ExportOptions, HelpNeedsNothingElse) {
  // --help parses alone, with no movie and no output.
  const Options o = parsed({"--help"});
  EXPECT_TRUE(o.help);
  // The help text has to describe the exit statuses.
  EXPECT_NE(std::string(HelpText).find("Exit status"), std::string::npos);
}

}  // namespace
}  // namespace lmr::lmrexport
