// What page scripts ask of a player: loading progress and frame counts
// while the file streams in, frames and playing, the zoom percent and pan
// modes, and every call on players in states a script may catch them in.
#include "player/host/script_natives.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>

#include "player/engine/tests/movie_fixture.h"
#include "player/host/frame_clock.h"
#include "player/host/player_stream.h"
#include "player/host/tests/player_fixture.h"
#include "player/host/view_transform.h"

namespace lmr {

inline void PrintTo(const Rect& r, std::ostream* out) {
  *out << "(" << r.xmin << ".." << r.xmax << ", " << r.ymin << ".." << r.ymax << ")";
}

namespace {

using test::Bytes;
using test::FakePlatform;
using test::LoadedPlayer;

constexpr int32_t Max = std::numeric_limits<int32_t>::max();
constexpr int32_t Min = std::numeric_limits<int32_t>::min();

const Rect Whole{};

// A frame of 11200 x 8000 (times `scale`) in a window of 1400 x 1000 is an
// exact eighth scale (or smaller), so zooms and pans land on whole movie
// units.
struct ExactView {
  FakePlatform platform;
  Player player{platform};
  Bytes file;

  explicit ExactView(int32_t scale = 1) {
    platform.width = 1400;
    platform.height = 1000;
    enc::MovieHeader header;
    header.frame = Rect{0, 11200 * scale, 0, 8000 * scale};
    header.frameCount = 2;
    file = test::movieOf(test::join({test::frameTag(), test::frameTag(), test::endTag()}), header);
    openStream(player, &file, nullptr);
    player.playRequested = false;
    writeStream(player, &file, file.data(), static_cast<int32_t>(file.size()));
  }
};

// Block by block: the percent follows the bytes once the 8-byte header
// gives the length, and the frame count once the header record is in.
TEST(ScriptNatives, ProgressAndFrameCountFollowTheStream) {
  FakePlatform platform;
  Player player(platform);
  player.playRequested = false;
  const Bytes file = test::framesMovie(5);
  const auto size = static_cast<int32_t>(file.size());
  openStream(player, &file, "movie.lmr");
  EXPECT_EQ(scriptPercentLoaded(player), 0);
  EXPECT_EQ(scriptTotalFrames(player), 0);
  EXPECT_EQ(scriptCurrentFrame(player), -1);
  struct Step {
    int32_t upTo;  // bytes received after the step
    int32_t percent;
    int32_t frames;
  };
  const Step steps[] = {
      {7, 0, 0},               // the length is not complete
      {8, 8 * 100 / size, 0},  // length known, header record not
      {size - 1, (size - 1) * 100 / size, 5},
      {size, 100, 5},
  };
  int32_t sent = 0;
  for (const Step& s : steps) {
    writeStream(player, &file, file.data() + sent, s.upTo - sent);
    sent = s.upTo;
    EXPECT_EQ(scriptPercentLoaded(player), s.percent) << s.upTo;
    EXPECT_EQ(scriptTotalFrames(player), s.frames) << s.upTo;
  }
  EXPECT_EQ(scriptCurrentFrame(player), 0);
}

// GotoFrame stops a playing movie on the frame asked for; Play goes on
// from there, and StopPlay holds it again.
TEST(ScriptNatives, GotoFrameStopsAPlayingMovieAndPlayGoesOnFromThere) {
  LoadedPlayer p(test::framesMovie(5), SIZE_MAX, 110, 80);
  scriptPlay(p.player);
  EXPECT_TRUE(scriptIsPlaying(p.player));
  tick(p.player, false);
  ASSERT_EQ(scriptCurrentFrame(p.player), 1);
  scriptGotoFrame(p.player, 3);
  EXPECT_FALSE(scriptIsPlaying(p.player));
  EXPECT_EQ(scriptCurrentFrame(p.player), 3);
  scriptPlay(p.player);
  p.platform.now += 100;
  tick(p.player, false);
  EXPECT_EQ(scriptCurrentFrame(p.player), 4);
  scriptStopPlay(p.player);
  EXPECT_FALSE(scriptIsPlaying(p.player));
  tick(p.player, false);
  EXPECT_EQ(scriptCurrentFrame(p.player), 4);
}

// Zoom's percent scales the visible area about its centre; percents far
// out of range hold to the frame or to one movie unit per pixel rather
// than wrapping round into the opposite zoom.
TEST(ScriptNatives, ZoomScalesTheViewByPercentAboutItsCentre) {
  const Rect quarter{2800, 8400, 2000, 6000};
  // A frame 64 times as large: its visible width times a huge factor
  // passes 32 bits.
  const Rect bigQuarter{2800 * 64, 8400 * 64, 2000 * 64, 6000 * 64};
  struct Case {
    const char* name;
    int32_t scale;
    Rect before;
    int32_t percent;
    Rect after;
  };
  const Case cases[] = {
      {"50 doubles the magnification", 1, Whole, 50, quarter},
      {"50 again", 1, quarter, 50, Rect{4200, 7000, 3000, 5000}},
      {"200 halves it", 1, Rect{4200, 7000, 3000, 5000}, 200, quarter},
      {"200 from the quarter shows all", 1, quarter, 200, Whole},
      {"0 shows all", 1, quarter, 0, Whole},
      {"100 keeps the view", 1, quarter, 100, quarter},
      {"the largest percent shows all", 1, quarter, Max, Whole},
      {"50 on a large frame", 64, Whole, 50, bigQuarter},
      {"a huge percent on a large frame shows all", 64, bigQuarter, 1000000, Whole},
      {"the largest percent on a large frame shows all", 64, bigQuarter, Max, Whole},
      {"the most negative percent goes as close as it may", 1, Whole, Min, Rect{4900, 6300, 3500, 4500}},
  };
  for (const Case& c : cases) {
    ExactView f(c.scale);
    f.player.zoomRect = c.before;
    updateView(f.player, false);
    scriptZoom(f.player, c.percent);
    EXPECT_EQ(f.player.zoomRect, c.after) << c.name;
  }
}

// Pan by percent moves by that share of the window, by pixels as given;
// the frame's edges stop it.
TEST(ScriptNatives, PanMovesAZoomedViewByPercentOrPixelsWithinTheFrame) {
  const Rect quarter{2800, 8400, 2000, 6000};
  struct Case {
    const char* name;
    Rect before;
    int32_t x, y, mode;
    Rect after;
  };
  const Case cases[] = {
      // 50 % of 1400 pixels is 700 pixels, 2800 units at a quarter scale.
      {"half the width right", Rect{0, 5600, 2000, 6000}, 50, 0, 1, quarter},
      {"half the width right up to the edge", quarter, 50, 0, 1, Rect{5600, 11200, 2000, 6000}},
      {"a tenth of the height up", quarter, 0, -10, 1, Rect{2800, 8400, 1600, 5600}},
      {"pixels", quarter, 100, 50, 0, Rect{3200, 8800, 2200, 6200}},
      {"an unknown mode counts pixels", quarter, 100, 50, 7, Rect{3200, 8800, 2200, 6200}},
      {"the whole frame stays", Whole, 50, 50, 1, Whole},
      {"beyond every limit", quarter, Min, Max, 1, Rect{0, 5600, 4000, 8000}},
  };
  for (const Case& c : cases) {
    ExactView f;
    scriptSetZoomRect(f.player, c.before.xmin, c.before.ymin, c.before.xmax, c.before.ymax);
    scriptPan(f.player, c.x, c.y, c.mode);
    EXPECT_EQ(f.player.zoomRect, c.after) << c.name;
  }
}

TEST(ScriptNatives, SetZoomRectShowsTheAreaOrAllWhenItIsEmpty) {
  ExactView f;
  scriptSetZoomRect(f.player, 100, 200, 1100, 900);
  EXPECT_EQ(f.player.zoomRect, (Rect{100, 1100, 200, 900}));
  scriptSetZoomRect(f.player, 1100, 200, 100, 900);
  EXPECT_EQ(f.player.zoomRect, Whole);
}

// A script may call at any moment: before any data, on a movie that is
// not one, without a window, mid-header. Every call is harmless and the
// answers say "nothing yet".
TEST(ScriptNatives, EveryCallIsSafeOnAPlayerInAnyState) {
  const Bytes movie = test::framesMovie(3);
  Bytes notAMovie = movie;
  notAMovie[0] = 'X';
  struct Case {
    const char* name;
    const Bytes* file;
    int32_t bytes;  // how much of the file arrives; -1: no stream
    int32_t width;  // 0: no window
    int32_t percent;
    int32_t frames;
  };
  const Case cases[] = {
      {"no stream", nullptr, -1, 100, 0, 0},
      {"no window, no data", &movie, 0, 0, 0, 0},
      {"half the length field", &movie, 4, 100, 0, 0},
      {"not a movie", &notAMovie, static_cast<int32_t>(notAMovie.size()), 100, 0, 0},
      {"loaded without a window", &movie, static_cast<int32_t>(movie.size()), 0, 100, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakePlatform platform;
    platform.width = c.width;
    platform.height = c.width;
    Player player(platform);
    if (c.bytes >= 0) {
      openStream(player, c.file, "movie.lmr");
      if (c.bytes > 0) writeStream(player, c.file, c.file->data(), c.bytes);
    }
    EXPECT_EQ(scriptPercentLoaded(player), c.percent);
    EXPECT_EQ(scriptTotalFrames(player), c.frames);
    for (int32_t value : {0, 1, -1, 50, Max, Min}) {
      scriptGotoFrame(player, value);
      scriptZoom(player, value);
      scriptPan(player, value, value, value);
      scriptSetZoomRect(player, value, Min, Max, value);
      scriptPlay(player);
      EXPECT_TRUE(scriptIsPlaying(player));
      scriptStopPlay(player);
      EXPECT_FALSE(scriptIsPlaying(player));
    }
    EXPECT_GE(scriptCurrentFrame(player), -1);
    EXPECT_LE(scriptCurrentFrame(player), scriptTotalFrames(player));
  }
}

}  // namespace
}  // namespace lmr
