// One pass of a movie as the player plays it: how many pictures, how the
// pass ends, and whether the player would play on; that each picture is
// the frame lmr2png renders; and the pictures' size.
#include "tools/lmrexport/movie_playback.h"

#include <gtest/gtest.h>

#include "tools/lmrexport/movie_export.h"
#include "tools/lmrexport/tests/export_fixture.h"

namespace lmr::lmrexport {
namespace {

using test::Bytes;
using test::firstBytes;
using test::frameEnd;
using test::movie;
using test::ScratchFolder;

// Holds what one pass yields: the result playPass returns and every picture handed to the
// callback, in the order they arrived.
struct Pass {
  PassResult result;
  std::vector<Picture> pictures;
};

// Writes the bytes to a scratch file, reads them back with readMovie and plays one pass at the
// test movie's size. The cap goes to playPass as the limit on pictures, so the looping case below
// stops at the default 12. The callback keeps every picture and returns true to ask for the next.
Pass play(const ScratchFolder& scratch, const Bytes& bytes, bool loop = true, int32_t cap = 12) {
  const std::string path = scratch.write("movie.lmr", bytes);
  std::vector<uint8_t> file;
  MovieFacts facts;
  std::string error;
  // ASSERT_* cannot be used in a function that returns a value, so a failed read is reported and
  // the pass still runs.
  EXPECT_TRUE(readMovie(path, file, facts, error)) << error;
  PlaySettings settings;
  settings.width = test::MovieWidth;
  settings.height = test::MovieHeight;
  settings.loop = loop;
  Pass pass;
  pass.result = playPass(file, facts, settings, cap, [&](const Picture& picture, int32_t index) {
    // Indices must arrive as 0, 1, 2 and so on with no gap: each one must equal the number of
    // pictures kept so far.
    EXPECT_EQ(index, static_cast<int32_t>(pass.pictures.size()));
    pass.pictures.push_back(picture);
    return true;
  });
  return pass;
}

// Traced cases: "goto 3" in frame 1 shows frames 0, 3 and 4, so 3 pictures. A stop in frame 2
// shows frames 0 to 2. A goto 1 in the last frame never ends and is cut at 12. A file cut 10 bytes
// past frame 2's end keeps 3 pictures and ends with DataEnded.
TEST(ExportPlayback, OnePassEndsWhereThePlayerWouldStopOrLoop) {
  struct Case {
    const char* what;
    Bytes bytes;
    bool loop;
    int pictures;
    PassEnding ending;
    bool playsOn;
  };
  const Bytes five = movie(5);
  const Case cases[] = {
      {"N frames without actions give N pictures, and loop", five, true, 5, PassEnding::LastFrame, true},
      {"with loop off the player stops on the last frame", five, false, 5, PassEnding::LastFrame, false},
      {"a stop in frame 2 ends the pass there", movie(5, {"", "", "stop"}), true, 3, PassEnding::Stopped, false},
      {"a jump forward skips frames", movie(5, {"", "goto 3"}), true, 3, PassEnding::LastFrame, true},
      {"actions that loop back never reach the end: cut at the cap", movie(5, {"", "", "", "", "goto 1"}), true, 12,
       PassEnding::Cut, true},
      {"a movie of one frame is a still", movie(1), true, 1, PassEnding::Stopped, false},
      {"a header of one frame keeps the player from playing", movie(4, {}, " frames 1"), true, 1,
       PassEnding::Stopped, false},
      {"a file cut inside frame 3 keeps frames 0 to 2", firstBytes(five, frameEnd(five, 2) + 10), true, 3,
       PassEnding::DataEnded, false},
  };
  for (const Case& c : cases) {
    // A fresh folder for each case, so each case's movie.lmr holds only its own bytes.
    ScratchFolder scratch;
    const Pass pass = play(scratch, c.bytes, c.loop);
    EXPECT_EQ(static_cast<int>(pass.pictures.size()), c.pictures) << c.what;
    // The callback's count and the result's own count must agree.
    EXPECT_EQ(pass.result.pictures, c.pictures) << c.what;
    EXPECT_EQ(pass.result.ending, c.ending) << c.what;
    EXPECT_EQ(pass.result.playsOn, c.playsOn) << c.what;
    // Every case here completes frame 0; the next test covers a file where it does not.
    EXPECT_TRUE(pass.result.started) << c.what;
  }
}

TEST(ExportPlayback, AFrameZeroThatNeverCompletesShowsWhatCame) {
  ScratchFolder scratch;
  const Bytes five = movie(5);
  // The file is cut 4 bytes before frame 0 ends. The pass is then not started and ends with
  // DataEnded, yet one full-width picture is still handed over.
  const Pass pass = play(scratch, firstBytes(five, frameEnd(five, 0) - 4));
  EXPECT_FALSE(pass.result.started);
  EXPECT_EQ(pass.result.ending, PassEnding::DataEnded);
  ASSERT_EQ(pass.pictures.size(), 1u);
  EXPECT_EQ(pass.pictures[0].width, test::MovieWidth);
}

TEST(ExportPlayback, EachPictureIsTheFrameLmr2pngRenders) {
  ScratchFolder scratch;
  // Frame 1 jumps to frame 3: picture 1 shows frame 3, picture 2 frame 4.
  const Pass pass = play(scratch, movie(5, {"", "goto 3"}));
  // The same file that play wrote, so lmr2png renders from the same bytes.
  const std::string path = scratch.file("movie.lmr");
  // The frame behind each picture, following the jump from frame 1 to frame 3.
  const int shown[] = {0, 3, 4};
  ASSERT_EQ(pass.pictures.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    const Picture expected = test::lmr2pngPicture(scratch, path, shown[i]);
    // Compared byte for byte, not only by size.
    EXPECT_EQ(pass.pictures[i].rgb, expected.rgb) << "picture " << i << ", frame " << shown[i];
  }
}

TEST(ExportPlayback, TheCallerCanEndThePassAtAnyPicture) {
  ScratchFolder scratch;
  const std::string path = scratch.write("movie.lmr", movie(5));
  std::vector<uint8_t> file;
  MovieFacts facts;
  std::string error;
  ASSERT_TRUE(readMovie(path, file, facts, error));
  PlaySettings settings;
  int handed = 0;
  // The callback returns true for index 0 and false for index 1, so two pictures are handed over
  // and the pass ends Interrupted. The cap of 100 is far above five frames, so only the callback
  // ends it, and playsOn stays true because the movie without actions would loop.
  const PassResult result = playPass(file, facts, settings, 100, [&](const Picture&, int32_t index) {
    ++handed;
    return index < 1;
  });
  EXPECT_EQ(handed, 2);
  EXPECT_EQ(result.ending, PassEnding::Interrupted);
  EXPECT_TRUE(result.playsOn);
}

TEST(ExportPlayback, PicturesAreTheFramesSizeWithinLimits) {
  struct Case {
    Rect frame;  // movie units, 20 a pixel
    int32_t width, height;
    double scale;
    int32_t expectedWidth, expectedHeight;
  };
  // With width and height at 0, the size comes from the frame at 20 units a pixel times the scale.
  // For example, 11000 x 8000 gives 550 x 400; at 0.5 it gives 275 x 200, and at 2.5 it gives 1375
  // x 1000. Set sides are used as given. An oversized frame keeps its 2:1 shape when limited, and
  // a one-unit frame still gives 1 x 1.
  const Case cases[] = {
      {{0, 11000, 0, 8000}, 0, 0, 1, 550, 400},
      {{0, 11000, 0, 8000}, 0, 0, 0.5, 275, 200},
      {{0, 11000, 0, 8000}, 0, 0, 2.5, 1375, 1000},
      {{0, 11000, 0, 8000}, 320, 90, 1, 320, 90},
      // A header may declare any frame: its own size stays within 4K...
      {{0, 2000000, 0, 1000000}, 0, 0, 1, MaxDefaultSide, MaxDefaultSide / 2},
      // ... and a scale within what the renderer can address.
      {{0, 2000000, 0, 1000000}, 0, 0, 4, 8000, 4000},
      {{0, 1, 0, 1}, 0, 0, 1, 1, 1},
  };
  for (const Case& c : cases) {
    ExportSettings settings;
    settings.width = c.width;
    settings.height = c.height;
    settings.scale = c.scale;
    int32_t width = 0, height = 0;
    outputSize(settings, c.frame, width, height);
    // The frame's xmax and the scale identify the failing case.
    EXPECT_EQ(width, c.expectedWidth) << c.frame.xmax << " x" << c.scale;
    EXPECT_EQ(height, c.expectedHeight) << c.frame.xmax << " x" << c.scale;
  }
}

}  // namespace
}  // namespace lmr::lmrexport
