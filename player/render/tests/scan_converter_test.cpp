#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "player/engine/chunk_memory.h"
#include "player/render/scan_converter.h"
#include "player/render/tests/raster_fixture.h"

namespace lmr::test {
namespace {

const Rgb White{255, 255, 255};
const Rgb Black{0, 0, 0};
const Rgb Marker{10, 20, 30};  // a pixel that no test paints

std::string Picture(const TestTarget& t, const Rgb& ink) { return Picture(t, Marker, ink, '?'); }

TEST(ScanConverter, RectanglesAreHalfOpen) {
  struct Case {
    const char* name;
    bool antialias;
    int32_t x0, y0, x1, y1;  // raster units
    int32_t px0, py0, px1, py1;  // pixels expected fully covered
  };
  const Case cases[] = {
      {"pixels", false, 10, 10, 20, 20, 10, 10, 20, 20},
      {"quarter pixels on pixel borders", true, 40, 40, 80, 80, 10, 10, 20, 20},
      {"one pixel", false, 3, 4, 4, 5, 3, 4, 4, 5},
      {"touching the target's right and bottom ends", false, 20, 20, 32, 24, 20, 20, 32, 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestTarget target(Format32, 32, 24);
    target.clear32(Marker);
    Scene scene;
    scene.rect(scene.solid(0, 0, 0, 1), c.x0, c.y0, c.x1, c.y1);
    scene.render(target, c.antialias);
    EXPECT_EQ(Picture(target, Black), Box(32, 24, c.px0, c.py0, c.px1, c.py1));
  }
}

TEST(ScanConverter, PartlyCoveredPixelsBlendWithWhiteUntilTheTargetHasContent) {
  // Black over (41..80) x (40..80): column 10 is covered 3/4 on every row.
  {
    TestTarget target(Format32, 24, 24);
    target.clear32(Marker);
    Scene scene;
    scene.rect(scene.solid(0, 0, 0, 1), 41, 40, 80, 80);
    scene.render(target, true);
    const int32_t quarterWhite = (255 * 4) >> 4;  // coverage b = 12
    for (int32_t y = 10; y < 20; ++y) {
      EXPECT_EQ(target.pixel(10, y), (Rgb{quarterWhite, quarterWhite, quarterWhite})) << y;
      for (int32_t x = 11; x < 20; ++x) EXPECT_EQ(target.pixel(x, y), Black) << x << "," << y;
      EXPECT_EQ(target.pixel(20, y), Marker);
    }
    EXPECT_EQ(target.pixel(10, 9), Marker);
  }
  // Half covered (b = 8) by black: (0 + 255 * 8) >> 4 over white, whatever
  // the target holds.
  {
    TestTarget target(Format32, 8, 8);
    target.clear32(Rgb{255, 0, 0});
    Scene scene;
    scene.rect(scene.solid(0, 0, 0, 1), 10, 0, 16, 32);
    scene.render(target, true);
    EXPECT_EQ(target.pixel(2, 3), (Rgb{127, 127, 127}));
    EXPECT_EQ(target.pixel(3, 3), Black);
  }
  // After a flush the same pixel blends with what was painted: red below.
  {
    TestTarget target(Format32, 8, 8);
    Scene scene;
    scene.rect(scene.solid(255, 0, 0, 1), 0, 0, 32, 32);
    scene.begin(target, true);
    AddEdges(scene.context, scene.head);
    FlushFrame(scene.context);
    EXPECT_TRUE(scene.context.targetHasContent);
    Scene top;
    FillStyle& black = top.solid(0, 0, 0, 2);
    InitFill(black, &scene.context);
    PrepareFill(black);
    top.rect(black, 10, 0, 16, 32);
    AddEdges(scene.context, top.head);
    PaintFrame(scene.context);
    EXPECT_EQ(target.pixel(2, 3), (Rgb{127, 0, 0}));
    EXPECT_EQ(target.pixel(1, 3), (Rgb{255, 0, 0}));
    EXPECT_EQ(target.pixel(3, 3), Black);
  }
}

// Records every painted span; fails on a pixel painted twice in one pass.
std::vector<std::string>* spanLog = nullptr;
void LoggingPainter(RasterContext& context, int32_t startX, int32_t endX, FillStyle& fill) {
  if (startX >= endX) return;
  spanLog->push_back(std::to_string(context.rowY) + ":" + std::to_string(startX) + "-" +
                     std::to_string(endX) + "@" + std::to_string(fill.priority));
}

TEST(ScanConverter, HigherPriorityCoversLowerWithoutOverdraw) {
  std::vector<std::string> log;
  spanLog = &log;
  TestTarget target(Format32, 40, 4);
  Scene scene;
  // Depth 2 overlaps depth 1 in the middle; the background is below both.
  FillStyle& background = scene.custom(LoggingPainter, 0);
  FillStyle& low = scene.custom(LoggingPainter, 1 << 16 | 1);
  FillStyle& high = scene.custom(LoggingPainter, 2 << 16 | 1);
  scene.rect(background, 0, 0, 40, 1);
  scene.rect(high, 15, 0, 30, 1);
  scene.rect(low, 5, 0, 20, 1);
  scene.render(target, false);
  const std::vector<std::string> expected = {
      "0:0-5@0", "0:5-15@65537", "0:15-30@131073", "0:30-40@0",
  };
  EXPECT_EQ(log, expected);
  spanLog = nullptr;
}

TEST(ScanConverter, OverlapsKeepTheHighestFillOnTop) {
  // Fill i of n covers [2i, width - i). A fill going on takes the top only
  // when it is higher; when the top goes off, the highest fill still on
  // takes over, and of equal ones the later on. The last fill is the
  // highest and goes off first; with ties, two equal ones, tieA and tieB,
  // are the highest left: tieB takes over. With 40 fills the active-fill
  // list is past the length where it is walked by masks. Without ties the
  // scan goes by fill ranks: up to 128 fills as bits, more as bytes.
  struct Case {
    int32_t count, tieA, tieB;  // tieA < 0: every priority differs
  };
  for (const Case& c : {Case{5, 1, 3}, Case{40, 7, 30}, Case{5, -1, -1}, Case{40, -1, -1}, Case{200, -1, -1}}) {
    std::vector<uint32_t> priorities;
    for (int32_t i = 0; i < c.count; ++i) priorities.push_back(static_cast<uint32_t>(i * 37 % 211));
    const bool ties = c.tieA >= 0;
    if (ties) priorities[static_cast<size_t>(c.tieA)] = priorities[static_cast<size_t>(c.tieB)] = 220;
    priorities.back() = 230;
    const int32_t n = c.count, width = 3 * n + 8;
    SCOPED_TRACE(n);
    SCOPED_TRACE(ties ? "ties" : "by rank");
    std::vector<std::string> log;
    spanLog = &log;
    TestTarget target(Format32, width, 1);
    Scene scene;
    auto from = [](int32_t i) { return 2 * i; };
    auto to = [width](int32_t i) { return width - i; };
    for (int32_t i = 0; i < n; ++i) scene.rect(scene.custom(LoggingPainter, priorities[i]), from(i), 0, to(i), 1);
    scene.render(target, false);
    EXPECT_EQ(scene.context.byRank, !ties);
    std::vector<std::string> expected;
    int32_t top = -1, topStart = 0;
    auto setTop = [&](int32_t next, int32_t x) {
      if (next == top) return;
      if (top >= 0) {
        expected.push_back("0:" + std::to_string(topStart) + "-" + std::to_string(x) + "@" +
                           std::to_string(priorities[top]));
      }
      top = next;
      topStart = x;
    };
    for (int32_t x = 0; x <= width; ++x) {
      for (int32_t i = 0; i < n; ++i) {
        if (from(i) == x && (top < 0 || priorities[i] > priorities[top])) setTop(i, x);
      }
      if (top >= 0 && to(top) == x) {
        int32_t best = -1;  // fills on at x, the later on winning ties
        for (int32_t i = 0; i < n; ++i) {
          if (from(i) <= x && x < to(i) && (best < 0 || priorities[i] >= priorities[best])) best = i;
        }
        setTop(best, x);
      }
    }
    EXPECT_EQ(log, expected);
    spanLog = nullptr;
  }
}

TEST(ScanConverter, FillRanksPaintAsTheActiveFillListDoes) {
  // Seeded scenes of lines and curves of every kind, in fills of distinct
  // priorities, are painted by fill rank; with two more fills of one
  // priority right of the target, the scan keeps the active-fill list.
  // Both give the same pixels, with fills as one word of bits, two, and as
  // bytes.
  constexpr int32_t Width = 40, Height = 24;
  for (uint32_t seed = 1; seed <= 9; ++seed) {
    for (bool antialias : {false, true}) {
      SCOPED_TRACE(seed);
      SCOPED_TRACE(antialias ? "antialias" : "pixels");
      std::vector<uint8_t> pictures[2];
      for (bool tie : {false, true}) {
        std::mt19937 random(seed);
        auto upTo = [&random](int32_t n) { return static_cast<int32_t>(random() % static_cast<uint32_t>(n)); };
        const int32_t k = antialias ? 4 : 1, w = Width * k, h = Height * k;
        TestTarget target(Format32, Width, Height);
        Scene scene;
        std::vector<FillStyle*> fills;
        const int32_t fillCount = seed % 3 == 0 ? 12 : seed % 3 == 1 ? 100 : 300;
        for (int32_t i = 0; i < fillCount; ++i) {
          fills.push_back(&scene.solid(upTo(256), upTo(256), upTo(256), static_cast<uint32_t>(1 + 7 * i)));
        }
        for (int32_t i = 0; i < 3 * fillCount; ++i) {
          FillStyle& fill = *fills[static_cast<size_t>(upTo(fillCount))];
          const auto kind = static_cast<uint8_t>(upTo(3));
          FillStyle* second = kind == EdgeTwoFill ? fills[static_cast<size_t>(upTo(fillCount))] : nullptr;
          const int32_t x0 = upTo(w + 8) - 4, y0 = upTo(h), x1 = upTo(w + 8) - 4, y1 = upTo(h + 1);
          if (upTo(2) == 0) {
            scene.line(fill, x0, y0, x1, y1, kind, second);
          } else {
            // The control point between the ends in y: monotonic.
            const int32_t cy = y0 < y1 ? y0 + upTo(y1 - y0 + 1) : y1 + upTo(y0 - y1 + 1);
            scene.curve(fill, x0, y0, upTo(w), cy, x1, y1, false, kind, second);
          }
        }
        if (tie) {
          scene.rect(scene.solid(0, 0, 0, 0), w + 4, 0, w + 8, h);
          scene.rect(scene.solid(0, 0, 0, 0), w + 12, 0, w + 16, h);
        }
        scene.render(target, antialias);
        EXPECT_EQ(scene.context.byRank, !tie);
        for (int32_t y = 0; y < Height; ++y) {
          pictures[tie].insert(pictures[tie].end(), target.row(y), target.row(y) + 4 * Width);
        }
      }
      EXPECT_EQ(pictures[0], pictures[1]);
    }
  }
}

TEST(ScanConverter, FillRules) {
  struct Case {
    const char* name;
    uint8_t kind;
    bool innerReversed;  // inner outline drawn the other way round
    const char* row;     // one row of pixels across both outlines
  };
  // Outer [2, 14), inner [5, 9), both in the same fill.
  const Case cases[] = {
      {"even-odd overlap is off", EdgeEvenOdd, false, "..###....#####.."},
      {"winding, same direction: filled inside", EdgeWinding, false, "..############.."},
      {"winding, opposite direction: a hole", EdgeWinding, true, "..###....#####.."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestTarget target(Format32, 16, 2);
    target.clear32(Marker);
    Scene scene;
    FillStyle& fill = scene.solid(0, 0, 0, 1);
    scene.rect(fill, 2, 0, 14, 2, c.kind);
    if (c.innerReversed) {
      scene.line(fill, 5, 2, 5, 0, c.kind);
      scene.line(fill, 9, 0, 9, 2, c.kind);
    } else {
      scene.rect(fill, 5, 0, 9, 2, c.kind);
    }
    scene.render(target, false);
    const std::string row = std::string(c.row) + "\n";
    EXPECT_EQ(Picture(target, Black), row + row);
  }
}

TEST(ScanConverter, TwoFillEdgeSwitchesBothSides) {
  // [2, 8) red, [8, 14) blue: the shared edge at 8 turns red off and blue on.
  TestTarget target(Format32, 16, 1);
  target.clear32(Marker);
  Scene scene;
  FillStyle& red = scene.solid(255, 0, 0, 1);
  FillStyle& blue = scene.solid(0, 0, 255, 2);
  scene.line(red, 2, 0, 2, 1, EdgeEvenOdd);
  scene.line(red, 8, 0, 8, 1, EdgeTwoFill, &blue);
  scene.line(blue, 14, 0, 14, 1, EdgeEvenOdd);
  scene.render(target, false);
  for (int32_t x = 0; x < 16; ++x) {
    const Rgb expected = x < 2 || x >= 14 ? Marker : x < 8 ? Rgb{255, 0, 0} : Rgb{0, 0, 255};
    EXPECT_EQ(target.pixel(x, 0), expected) << x;
  }
}

TEST(ScanConverter, RowOrderOfTheTarget) {
  // The same scene on top-down and bottom-up targets shows the same picture;
  // in memory the bottom-up one starts with the last row.
  std::string pictures[2];
  for (int i = 0; i < 2; ++i) {
    const bool bottomUp = i == 1;
    TestTarget target(Format32, 8, 6, bottomUp);
    target.clear32(Marker);
    Scene scene;
    scene.rect(scene.solid(0, 0, 0, 1), 1, 0, 3, 2);
    scene.render(target, false);
    pictures[i] = Picture(target, Black);
    uint32_t first;
    std::memcpy(&first, target.offscreen.bits + 4, 4);
    EXPECT_EQ(first, bottomUp ? 0x000A141Eu : 0u) << "first stored row";
  }
  EXPECT_EQ(pictures[0], Box(8, 6, 1, 0, 3, 2));
  EXPECT_EQ(pictures[1], pictures[0]);
}

TEST(ScanConverter, PaintsOnlyInsideTheClip) {
  struct Case {
    const char* name;
    bool antialias;
    Rect clip;
    const char* expected;
  };
  const Case cases[] = {
      {"inside", false, Rect{2, 6, 1, 3}, "........\n..####..\n..####..\n........\n"},
      {"clip beyond the target", false, Rect{-5, 50, 2, 90}, "........\n........\n########\n########\n"},
      {"empty clip", false, Rect{}, "........\n........\n........\n........\n"},
      {"inside, anti-aliased", true, Rect{2, 6, 1, 3}, "........\n..####..\n..####..\n........\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestTarget target(Format32, 8, 4);
    target.clear32(Marker);
    Scene scene;
    const int32_t k = c.antialias ? 4 : 1;
    scene.rect(scene.solid(0, 0, 0, 1), -10 * k, -10 * k, 20 * k, 20 * k);
    scene.render(target, c.antialias, c.clip);
    EXPECT_EQ(Picture(target, Black), c.expected);
  }
}

TEST(ScanConverter, IgnoresLevelEdgesAndEdgesWithoutFill) {
  TestTarget target(Format32, 8, 2);
  target.clear32(Marker);
  Scene scene;
  FillStyle& fill = scene.solid(0, 0, 0, 1);
  scene.rect(fill, 2, 0, 4, 2);
  scene.line(fill, 0, 1, 8, 1);  // level
  scene.line(fill, 6, 0, 6, 2).fillA = nullptr;
  scene.render(target, false);
  EXPECT_EQ(Picture(target, Black), Box(8, 2, 2, 0, 4, 2));
}

// Exact coverage of axis-aligned rectangles at quarter-pixel positions:
// each pixel shows (255 * (16 - b)) >> 4 where b is its covered area in
// sixteenths, and pixels the rectangle misses keep the white they had.
TEST(ScanConverter, AntialiasedCoverageEqualsExactArea) {
  std::mt19937 random(20240611);
  for (int trial = 0; trial < 150; ++trial) {
    const int32_t w = 12, h = 10;
    std::uniform_int_distribution<int32_t> xs(-6, 4 * w + 6), ys(-6, 4 * h + 6);
    int32_t x0 = xs(random), x1 = xs(random), y0 = ys(random), y1 = ys(random);
    if (x0 > x1) std::swap(x0, x1);
    if (y0 > y1) std::swap(y0, y1);
    TestTarget target(Format32, w, h);
    target.clear32(White);
    Scene scene;
    scene.rect(scene.solid(0, 0, 0, 1), x0, y0, x1, y1);
    scene.render(target, true);
    for (int32_t py = 0; py < h; ++py) {
      for (int32_t px = 0; px < w; ++px) {
        auto overlap = [](int32_t a0, int32_t a1, int32_t b0, int32_t b1) {
          const int32_t lo = a0 > b0 ? a0 : b0, hi = a1 < b1 ? a1 : b1;
          return hi > lo ? hi - lo : 0;
        };
        const int32_t b = overlap(x0, x1, 4 * px, 4 * px + 4) * overlap(y0, y1, 4 * py, 4 * py + 4);
        const int32_t v = (255 * (16 - b)) >> 4;
        ASSERT_EQ(target.pixel(px, py), (Rgb{v, v, v}))
            << "rect (" << x0 << ", " << y0 << ")-(" << x1 << ", " << y1 << ") pixel " << px << "," << py;
      }
    }
  }
}

TEST(ScanConverter, PixelsSharedByTwoFillsMixTheirColours) {
  // Red on the left quarter-columns 0-1, blue on 2-3 of pixel 1: the pixel
  // holds half of each.
  TestTarget target(Format32, 4, 1);
  target.clear32(Marker);
  Scene scene;
  FillStyle& red = scene.solid(255, 0, 0, 1);
  FillStyle& blue = scene.solid(0, 0, 255, 2);
  scene.rect(red, 0, 0, 6, 4);
  scene.rect(blue, 6, 0, 16, 4);
  scene.render(target, true);
  EXPECT_EQ(target.pixel(0, 0), (Rgb{255, 0, 0}));
  EXPECT_EQ(target.pixel(1, 0), (Rgb{127, 0, 127}));
  EXPECT_EQ(target.pixel(2, 0), (Rgb{0, 0, 255}));
}

TEST(ScanConverter, SurvivesPoolsWithoutMemory) {
  // No chunk for active edges or coverage runs: nothing is painted, nothing
  // breaks, and the next frame with memory paints normally.
  for (bool antialias : {false, true}) {
    SCOPED_TRACE(antialias ? "antialias" : "pixels");
    TestTarget target(Format32, 8, 4);
    target.clear32(Marker);
    Scene scene;
    const int32_t k = antialias ? 4 : 1;
    scene.rect(scene.solid(0, 0, 0, 1), 2 * k, 0, 6 * k, 4 * k);
    setChunkFailAfter(0);
    scene.render(target, antialias);
    setChunkFailAfter(-1);
    EXPECT_EQ(Picture(target, Black), Box(8, 4, 0, 0, 0, 0));
    scene.render(target, antialias);
    EXPECT_EQ(Picture(target, Black), Box(8, 4, 2, 0, 6, 4));
  }
}

TEST(ScanConverter, EdgeTableKeepsItsCapacity) {
  TestTarget target(Format32, 16, 16);
  Scene scene;
  scene.rect(scene.solid(0, 0, 0, 1), 0, 0, 8, 8);
  scene.render(target, true);
  const long growths = scanArrayGrowthCount();
  for (int i = 0; i < 3; ++i) scene.render(target, true);
  scene.render(target, false);
  EXPECT_EQ(scanArrayGrowthCount(), growths);
  EXPECT_GE(scene.context.edgeTableCapacity, 16 * 4 + 1);
}

TEST(ScanConverter, FillsAreOffBetweenFrames) {
  // An outline that never closes leaves its fill on at the end of the
  // line; the frame ends with every fill off and out of the active list.
  TestTarget target(Format32, 8, 2);
  Scene scene;
  FillStyle& fill = scene.solid(0, 0, 0, 1);
  scene.line(fill, 3, 0, 3, 2);
  scene.render(target, false);
  EXPECT_EQ(fill.active, 0);
  EXPECT_FALSE(fill.inActiveList);
  EXPECT_EQ(scene.context.activeFills, nullptr);
}

}  // namespace
}  // namespace lmr::test
