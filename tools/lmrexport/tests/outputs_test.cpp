// What each output holds, read back with ffmpeg: APNG and PNG pictures
// byte for byte equal to lmr2png's, GIF exactly where the pictures fit its
// palette and within a stated tolerance where not, MP4 and WebM within
// 42 dB PSNR of lmr2png's pictures taken through the same 4:2:0
// conversion; frame counts, rates and repetition exact.
#include <gtest/gtest.h>

#include "tools/lmrexport/exit_status.h"
#include "tools/lmrexport/gif_palette.h"
#include "tools/lmrexport/tests/export_fixture.h"
#include "tools/lmrexport/yuv_conversion.h"

namespace lmr::lmrexport {
namespace {

using test::Bytes;
using test::ScratchFolder;
using test::readFile;

// One RGB frame of the test movies: 160 x 120 x 3 = 57600 bytes.
constexpr size_t RgbBytes = test::MovieWidth * test::MovieHeight * 3;

// lmr2png's pictures of frames 0 to count - 1.
std::vector<Picture> references(const ScratchFolder& scratch, const std::string& moviePath, int count,
                                const std::vector<std::string>& extra = {}) {
  std::vector<Picture> pictures;
  // Each picture is one lmr2png run for one frame; extra passes options such as quality or size on
  // to it.
  for (int k = 0; k < count; ++k) pictures.push_back(test::lmr2pngPicture(scratch, moviePath, k, extra));
  return pictures;
}

TEST(ExportOutputs, ApngAndPngSequenceHoldLmr2pngsPicturesByteForByte) {
  ScratchFolder scratch;
  const std::string path = scratch.write("movie.lmr", test::movie(4));
  // lmr2png's runs also leave lmr2png-k.png files in the scratch folder, compared byte for byte
  // further down.
  const std::vector<Picture> expected = references(scratch, path, 4);

  ASSERT_EQ(test::runExport({path, "-o", scratch.file("movie.apng")}).status, ExitWritten);
  // ffmpeg decodes the APNG into rgb24 frames of RgbBytes each.
  const std::vector<Bytes> apng = test::decodeFrames(scratch.file("movie.apng"), "rgb24", RgbBytes);
  ASSERT_EQ(apng.size(), 4u);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(apng[k], expected[k].rgb) << "APNG frame " << k;
  const Bytes file = readFile(scratch.file("movie.apng"));
  // Each of the four pictures lasts 1/12 s, the movie's rate of 12.
  EXPECT_EQ(test::apngDelays(file), std::vector<std::string>(4, "1/12"));
  EXPECT_EQ(test::apngPlays(file), 0) << "a looping movie repeats for ever";

  // %03d numbers the files from 000, so four frames give 000 to 003.
  ASSERT_EQ(test::runExport({path, "-o", scratch.file("frame-%03d.png")}).status, ExitWritten);
  for (int k = 0; k < 4; ++k) {
    // Building 00k holds only while k is below 10, enough for four frames.
    const std::string png = scratch.file("frame-00" + std::to_string(k) + ".png");
    const lmr2png::test::Picture picture = lmr2png::test::readPng(png);
    EXPECT_EQ(picture.rgb, expected[k].rgb) << png;
    // Written by the same PNG writer as lmr2png's: the files are equal too.
    EXPECT_EQ(readFile(png), readFile(scratch.file("lmr2png-" + std::to_string(k) + ".png"))) << png;
  }
  // No fifth picture is written past the movie's four frames.
  EXPECT_FALSE(scratch.names().count("frame-004.png"));
}

TEST(ExportOutputs, GifIsExactWhereItsPaletteHoldsEveryColour) {
  // Solid colours without anti-aliasing: 4 colours in all, and each frame
  // fits a palette of its own too.
  for (const char* palette : {"auto", "movie", "frame"}) {
    ScratchFolder scratch;
    const std::string path = scratch.write("flat.lmr", test::flatMovie());
    // The references are taken at low quality, the same as the export below.
    const std::vector<Picture> expected = references(scratch, path, 3, {"--quality", "low"});
    const std::string gif = scratch.file("flat.gif");
    ASSERT_EQ(test::runExport({path, "-o", gif, "--quality", "low", "--palette", palette}).status, ExitWritten);
    // flatMovie is 40 x 30, so a frame is 3600 bytes.
    const std::vector<Bytes> frames = test::decodeFrames(gif, "rgb24", 40 * 30 * 3);
    ASSERT_EQ(frames.size(), 3u) << palette;
    for (int k = 0; k < 3; ++k) EXPECT_EQ(frames[k], expected[k].rgb) << palette << " frame " << k;
    // At 10 frames a second each picture lasts 10 hundredths.
    EXPECT_EQ(test::gifDelays(readFile(gif)), std::vector<int>(3, 10)) << palette;
  }
}

TEST(ExportOutputs, GifOfManyColoursStaysWithinItsTolerance) {
  // The stated tolerance for pictures beyond 256 colours: at least 45 dB
  // PSNR in RGB for every frame, whichever palette, undithered or with
  // error diffusion; 35 dB with ordered dithering, whose fixed pattern is
  // noise by design.
  ScratchFolder scratch;
  const std::string path = scratch.write("movie.lmr", test::richMovie(4));
  const std::vector<Picture> expected = references(scratch, path, 4);
  // If a reference fitted in 256 colours, the GIF could be exact and the tolerance would go
  // untested.
  for (const Picture& picture : expected) {
    ColourCount colours;
    colours.add(picture);
    ASSERT_FALSE(colours.withinLimit()) << "the test needs pictures of more than 256 colours";
  }
  struct Variant {
    std::vector<std::string> args;
    double toleranceDb;
  };
  // The defaults, a palette per frame, error diffusion, and ordered dithering with its lower bar.
  const Variant variants[] = {{{}, 45}, {{"--palette", "frame"}, 45}, {{"--dither", "floyd"}, 45},
                              {{"--dither", "bayer"}, 35}};
  for (const Variant& variant : variants) {
    // Every variant writes over the same movie.gif.
    const std::string gif = scratch.file("movie.gif");
    std::vector<std::string> args{path, "-o", gif};
    args.insert(args.end(), variant.args.begin(), variant.args.end());
    ASSERT_EQ(test::runExport(args).status, ExitWritten);
    const std::vector<Bytes> frames = test::decodeFrames(gif, "rgb24", RgbBytes);
    ASSERT_EQ(frames.size(), 4u);
    for (int k = 0; k < 4; ++k) {
      // The message names the variant by its option's value, args[1].
      EXPECT_GE(test::psnr(frames[k], expected[k].rgb), variant.toleranceDb)
          << (variant.args.empty() ? "default" : variant.args[1]) << " frame " << k;
    }
  }
}

// The visible part of 4:2:0 planes of a frame codedWidth x codedHeight:
// luma width x height, chroma half of that rounded up.
Bytes visiblePlanes(const uint8_t* planes[3], const int strides[3], int width, int height) {
  // Copies w bytes per row of each plane, skipping stride padding and coded rows past the visible
  // height; for 159 x 119 the chroma planes give 80 x 60.
  Bytes out;
  const int chromaWidth = (width + 1) / 2, chromaHeight = (height + 1) / 2;
  for (int p = 0; p < 3; ++p) {
    const int w = p == 0 ? width : chromaWidth, h = p == 0 ? height : chromaHeight;
    for (int y = 0; y < h; ++y) out.insert(out.end(), planes[p] + y * strides[p], planes[p] + y * strides[p] + w);
  }
  return out;
}

TEST(ExportOutputs, VideosKeepAtLeast42DbOfLmr2pngsPicturesIn420) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    int width;
    int height;
    int codedWidth;  // H.264 in 4:2:0 takes even sides
    int codedHeight;
  };
  // H.264 rounds 159 x 119 up to 160 x 120, while VP9 keeps the odd size.
  const Case cases[] = {
      {"mp4", {"-o", "out.mp4"}, 160, 120, 160, 120},
      {"mp4 of odd size", {"-o", "out.mp4", "--size", "159x119"}, 159, 119, 160, 120},
      {"webm (vp9)", {"-o", "out.webm"}, 160, 120, 160, 120},
      {"webm (vp9) of odd size", {"-o", "out.webm", "--size", "159x119"}, 159, 119, 159, 119},
      {"webm (vp8)", {"-o", "out.webm", "--codec", "vp8"}, 160, 120, 160, 120},
  };
  for (const Case& c : cases) {
    ScratchFolder scratch;
    const std::string path = scratch.write("movie.lmr", test::movie(4));
    std::vector<std::string> args{path};
    // Only the output placeholders become scratch paths; other words pass as they are.
    for (const std::string& a : c.args) args.push_back(a == "out.mp4" || a == "out.webm" ? scratch.file(a) : a);
    // args[2] is the output path, after the movie and -o.
    const std::string out = args[2];
    ASSERT_EQ(test::runExport(args).status, ExitWritten) << c.what;

    const test::Probe probe = test::probe(out);
    EXPECT_EQ(probe.frames, 4) << c.what;
    EXPECT_EQ(probe.rate, "12/1") << c.what;
    // Only the width is compared with the coded size.
    EXPECT_EQ(probe.width, c.codedWidth) << c.what;

    // The chroma plane of the coded frame with its sides rounded up: for 160 x 120 it is 80 x 60 =
    // 4800, so a frame is 19200 + 2 x 4800 = 28800 bytes.
    const size_t chroma = static_cast<size_t>((c.codedWidth + 1) / 2) * ((c.codedHeight + 1) / 2);
    const std::vector<Bytes> decoded =
        test::decodeFrames(out, "yuv420p", static_cast<size_t>(c.codedWidth) * c.codedHeight + 2 * chroma);
    ASSERT_EQ(decoded.size(), 4u) << c.what;
    Yuv420Converter converter;
    std::string error;
    // The converter maps the visible size into the coded size, so the reference goes through the
    // same 4:2:0 step as the export.
    ASSERT_TRUE(converter.init(c.width, c.height, c.codedWidth, c.codedHeight, error));
    // lmr2png renders at the case's size, so the reference matches the exported picture.
    const std::vector<std::string> size{"--size", std::to_string(c.width) + "x" + std::to_string(c.height)};
    for (int k = 0; k < 4; ++k) {
      const FramePtr reference = converter.convert(test::lmr2pngPicture(scratch, path, k, size));
      ASSERT_TRUE(reference);
      const uint8_t* referencePlanes[3] = {reference->data[0], reference->data[1], reference->data[2]};
      const int referenceStrides[3] = {reference->linesize[0], reference->linesize[1], reference->linesize[2]};
      const uint8_t* base = decoded[k].data();
      // ffmpeg's raw yuv420p output packs the planes with no padding: Y, then U, then V.
      const uint8_t* decodedPlanes[3] = {base, base + c.codedWidth * c.codedHeight,
                                         base + c.codedWidth * c.codedHeight + chroma};
      const int chromaStride = (c.codedWidth + 1) / 2;
      const int decodedStrides[3] = {c.codedWidth, chromaStride, chromaStride};
      // Only visible samples are compared, so the padding of odd-sized H.264 frames does not
      // count.
      const double db = test::psnr(visiblePlanes(decodedPlanes, decodedStrides, c.width, c.height),
                                   visiblePlanes(referencePlanes, referenceStrides, c.width, c.height));
      EXPECT_GE(db, 42.0) << c.what << " frame " << k;
    }
  }
}

TEST(ExportOutputs, LoopsWriteThePassAgainIntoAVideo) {
  ScratchFolder scratch;
  const std::string path = scratch.write("movie.lmr", test::movie(4));
  ASSERT_EQ(test::runExport({path, "-o", scratch.file("out.mp4"), "--loops", "3"}).status, ExitWritten);
  const test::Probe probe = test::probe(scratch.file("out.mp4"));
  // Three passes of 4 frames give 12 frames, which at 12 a second last one second.
  EXPECT_EQ(probe.frames, 12);
  EXPECT_NEAR(probe.duration, 1.0, 1e-6);
}

TEST(ExportOutputs, AnimatedPicturesRepeatOnlyWhereThePlayerWouldPlayOn) {
  struct Case {
    const char* what;
    Bytes movie;
    std::vector<std::string> extra;
    bool repeats;
  };
  // A looping movie and one cut while playing repeat; one with loop off and one that stops itself
  // do not.
  const Case cases[] = {
      {"a looping movie", test::movie(3), {}, true},
      {"the same with loop off", test::movie(3), {"--no-loop"}, false},
      {"a movie that stops itself", test::movie(3, {"", "stop"}), {}, false},
      {"a movie cut while playing", test::movie(3, {"", "", "goto 0"}), {"--cap", "5"}, true},
  };
  for (const Case& c : cases) {
    ScratchFolder scratch;
    const std::string path = scratch.write("movie.lmr", c.movie);
    for (const char* name : {"out.gif", "out.apng"}) {
      std::vector<std::string> args{path, "-o", scratch.file(name)};
      args.insert(args.end(), c.extra.begin(), c.extra.end());
      ASSERT_EQ(test::runExport(args).status, ExitWritten) << c.what;
    }
    EXPECT_EQ(test::gifRepeats(readFile(scratch.file("out.gif"))), c.repeats) << c.what;
    // An APNG that plays 0 times repeats for ever; one that plays 1 time does not repeat.
    EXPECT_EQ(test::apngPlays(readFile(scratch.file("out.apng"))), c.repeats ? 0 : 1) << c.what;
  }
}

TEST(ExportOutputs, GifTimesEachPictureToTheNearestHundredth) {
  // 18 frames a second: 5.56 hundredths each, given as 6, 5, 6, ... so
  // that every picture starts at the hundredth nearest its own time; 100
  // a second is faster than browsers show, so every other picture goes.
  struct Case {
    const char* rate;
    int frames;
    std::vector<int> delays;
  };
  // At 18 a second the start times 0, 5.56, 11.11, 16.67 and 22.22 hundredths round to 0, 6, 11,
  // 17 and 22, giving 6, 5, 6, 5. At 100 a second, every other frame is dropped and each picture
  // left lasts 2 hundredths, so 6 frames give 3 delays.
  const Case cases[] = {{"18", 4, {6, 5, 6, 5}}, {"100", 6, {2, 2, 2}}};
  for (const Case& c : cases) {
    ScratchFolder scratch;
    std::string source = test::movieSource(c.frames);
    // Seven characters is the length of rate 12, which gives way to the case's rate.
    source.replace(source.find("rate 12"), 7, std::string("rate ") + c.rate);
    const std::string path = scratch.write("movie.lmr", test::compileMovie(source));
    ASSERT_EQ(test::runExport({path, "-o", scratch.file("out.gif")}).status, ExitWritten);
    EXPECT_EQ(test::gifDelays(readFile(scratch.file("out.gif"))), c.delays) << c.rate;
  }
}

}  // namespace
}  // namespace lmr::lmrexport
