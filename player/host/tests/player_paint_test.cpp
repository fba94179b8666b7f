// The player's offscreen and paints: when a bitmap is made or kept, what
// a paint copies or fills, and the frame rendered for a printout.
#include "player/host/player_paint.h"

#include <gtest/gtest.h>

#include "player/engine/display_list.h"
#include "player/engine/geometry.h"
#include "player/host/player.h"
#include "player/host/player_stream.h"
#include "player/host/tests/fake_platform.h"
#include "player/render/color_table.h"
#include "player/render/offscreen.h"
#include "player/render/pixel_format.h"

namespace lmr {
namespace {

using test::Bytes;
using test::FakePlatform;

// A window on a palette screen: offscreens in the 8-bit format.
struct PaletteScreen : FakePlatform {
  ColorTable* table = nullptr;  // the screen's colours; none: cannot be had
  int32_t offscreenFormat() override { return Format8Bit; }
  bool offscreenBottomUp() override { return true; }
  ColorTable* screenColorTable() override { return table; }
};

// One frame: a square on a coloured background.
Bytes backgroundMovie() {
  return test::movieWith(test::join({test::backgroundTag(0x20, 0x40, 0x60), test::shapeTag(1, Rect{0, 2000, 0, 2000}),
                                     test::placeTag(1, 1), test::frameTag(), test::endTag()}),
                         1);
}

uint32_t pixel(const Offscreen& offscreen, int32_t x, int32_t y) {
  const Rgb c = OffscreenPixelColor(offscreen, x, y);
  return static_cast<uint32_t>(c.red << 16 | c.green << 8 | c.blue);
}

void load(Player& player, const Bytes& file) {
  ASSERT_EQ(openStream(player, &file, "movie.lmr"), StreamAccepted);
  ASSERT_EQ(writeStream(player, &file, file.data(), static_cast<int32_t>(file.size())),
            static_cast<int32_t>(file.size()));
}

TEST(PlayerPaint, OffscreenFollowsTheClientArea) {
  FakePlatform platform;
  Player player(platform);
  // No window: nothing can be made.
  EXPECT_EQ(ensureOffscreen(player, nullptr), FrameState::Failed);
  EXPECT_FALSE(player.stage.hasOffscreen());

  platform.width = 40;
  platform.height = 30;
  ASSERT_EQ(ensureOffscreen(player, nullptr), FrameState::Ready);
  EXPECT_EQ(player.stage.offscreen.formatIndex, Format32);
  EXPECT_EQ(player.stage.offscreen.width, 40);
  EXPECT_EQ(player.stage.offscreen.height, 30);
  // The same size keeps the bitmap.
  const void* bitmap = player.stage.offscreen.bitmap;
  EXPECT_EQ(ensureOffscreen(player, nullptr), FrameState::Ready);
  EXPECT_EQ(player.stage.offscreen.bitmap, bitmap);
  // A new size makes a new one.
  platform.width = 60;
  ASSERT_EQ(ensureOffscreen(player, nullptr), FrameState::Ready);
  EXPECT_EQ(player.stage.offscreen.width, 60);
  // A window of zero height has no bitmap, and that is not a failure.
  platform.height = 0;
  EXPECT_EQ(ensureOffscreen(player, nullptr), FrameState::NoBitmap);
  EXPECT_FALSE(player.stage.hasOffscreen());
}

TEST(PlayerPaint, PaletteOffscreensTakeTheGivenTable) {
  ColorList list{};
  list.count = 2;
  list.entries[1] = ColorEntry{255, 255, 255, 0};
  ColorTable* table = findOrCreateColorTable(list);
  ASSERT_NE(table, nullptr);
  {
    PaletteScreen platform;
    platform.width = 8;
    platform.height = 4;
    Player player(platform);
    ASSERT_EQ(ensureOffscreen(player, table), FrameState::Ready);
    EXPECT_EQ(player.stage.offscreen.colorTable, table);
    EXPECT_TRUE(player.stage.offscreen.bottomUp);
    EXPECT_EQ(table->refCount, 2);
  }
  // The player gave its reference back.
  EXPECT_EQ(table->refCount, 1);
  releaseColorTable(table);
}

// Fault "palette offscreen made with the default colours": when the
// screen's colour table could not be had, the movie's blocks and paints
// made the offscreen with the 216-colour cube, whose indices mean other
// colours on that screen. Now nothing is made, the paint fills the
// background, and the next paint tries again.
TEST(PlayerPaint, PaletteScreenWithoutItsColoursDrawsNothingAndTriesAgain) {
  ColorList list{};
  DefaultColorList(4, list);
  ColorTable* table = findOrCreateColorTable(list);
  ASSERT_NE(table, nullptr);
  {
    PaletteScreen platform;
    platform.width = 20;
    platform.height = 10;
    Player player(platform);
    const Bytes file = backgroundMovie();
    load(player, file);  // every block redraws
    EXPECT_FALSE(player.stage.hasOffscreen());
    EXPECT_TRUE(platform.copies.empty());
    redraw(player);
    EXPECT_FALSE(player.stage.hasOffscreen());

    const Rect clip{0, 20, 0, 10};
    const FrameState failed = prepareFrame(player, platform.screenColorTable());
    EXPECT_EQ(failed, FrameState::Failed);
    EXPECT_FALSE(player.stage.hasOffscreen());
    const PaintPlan fill = planPaint(clip, failed, player.stage.offscreen);
    EXPECT_EQ(fill.action, PaintAction::FillBackground);

    // The colours can be had again: the next paint draws with them.
    platform.table = table;
    const FrameState ready = prepareFrame(player, platform.screenColorTable());
    ASSERT_EQ(ready, FrameState::Ready);
    EXPECT_EQ(player.stage.offscreen.colorTable, table);
    EXPECT_EQ(planPaint(clip, ready, player.stage.offscreen).action, PaintAction::CopyOffscreen);
    releasePlayerOffscreen(player);
    redraw(player);
    ASSERT_TRUE(player.stage.hasOffscreen());
    EXPECT_EQ(player.stage.offscreen.colorTable, table);
    EXPECT_FALSE(platform.copies.empty());
  }
  EXPECT_EQ(table->refCount, 1);
  releaseColorTable(table);
}

TEST(PlayerPaint, PrepareFrameRendersTheWholePictureIntoANewOffscreen) {
  FakePlatform platform;
  platform.width = 20;
  platform.height = 10;
  Player player(platform);
  const Bytes file = backgroundMovie();
  load(player, file);
  releasePlayerOffscreen(player);
  ASSERT_EQ(prepareFrame(player, nullptr), FrameState::Ready);
  for (int32_t y : {0, 9}) {
    for (int32_t x : {0, 19}) {
      EXPECT_EQ(pixel(player.stage.offscreen, x, y), 0x204060u) << x << "," << y;
    }
  }
  EXPECT_TRUE(rectsOverlap(player.stage.list.pendingScreenArea, Rect{0, 20, 0, 10}));
}

TEST(PlayerPaint, PlanCopiesWhatTheOffscreenCoversOrFillsTheBackground) {
  Offscreen ready;
  ready.bitmap = &ready;  // an identity only: planPaint reads no pixels
  ready.width = 100;
  ready.height = 50;
  const Offscreen none;
  struct Case {
    const char* name;
    Rect clip;
    FrameState state;
    const Offscreen* offscreen;
    PaintAction action;
    Rect area;
  };
  const Case cases[] = {
      {"inside", Rect{10, 20, 5, 15}, FrameState::Ready, &ready, PaintAction::CopyOffscreen, Rect{10, 20, 5, 15}},
      {"cut to the bitmap", Rect{-5, 200, 40, 80}, FrameState::Ready, &ready, PaintAction::CopyOffscreen,
       Rect{0, 100, 40, 50}},
      {"outside the bitmap", Rect{120, 130, 0, 10}, FrameState::Ready, &ready, PaintAction::Nothing, Rect{}},
      {"empty clip", Rect{10, 10, 0, 10}, FrameState::Ready, &ready, PaintAction::Nothing, Rect{}},
      {"no bitmap: the background", Rect{0, 30, 0, 0 + 20}, FrameState::NoBitmap, &none,
       PaintAction::FillBackground, Rect{0, 30, 0, 20}},
      {"failed: the background", Rect{5, 6, 7, 8}, FrameState::Failed, &ready, PaintAction::FillBackground,
       Rect{5, 6, 7, 8}},
  };
  for (const Case& c : cases) {
    const PaintPlan plan = planPaint(c.clip, c.state, *c.offscreen);
    EXPECT_EQ(plan.action, c.action) << c.name;
    if (c.action != PaintAction::Nothing) {
      EXPECT_EQ(plan.area, c.area) << c.name;
    }
  }
}

TEST(PlayerPaint, PrintRendersTheWholeFrameIntoItsOwnBitmap) {
  FakePlatform platform;
  platform.width = 20;
  platform.height = 10;
  Player player(platform);
  Offscreen target;
  ASSERT_TRUE(createOffscreen(target, 24, nullptr, 30, 16, true));
  // Before the header there is nothing to print.
  EXPECT_FALSE(renderForPrint(player, target));

  const Bytes file = backgroundMovie();
  load(player, file);
  ASSERT_TRUE(player.stage.hasOffscreen());
  const Matrix windowView = player.stage.list.viewMatrix;
  ASSERT_TRUE(renderForPrint(player, target));
  for (int32_t y : {0, 15}) {
    for (int32_t x : {0, 29}) EXPECT_EQ(pixel(target, x, y), 0x204060u) << x << "," << y;
  }
  // The window's offscreen is made afresh at the next paint, the list no
  // longer points at the printout, and nothing of it waits for the window.
  EXPECT_FALSE(player.stage.hasOffscreen());
  EXPECT_EQ(player.stage.list.offscreen, nullptr);
  EXPECT_TRUE(rectIsEmpty(player.stage.list.pendingScreenArea));
  // The window's view again.
  EXPECT_EQ(player.stage.list.viewMatrix, windowView);
  EXPECT_EQ(player.stage.list.antialias, player.highQuality);
  releaseBitmap(target);
}

}  // namespace
}  // namespace lmr
