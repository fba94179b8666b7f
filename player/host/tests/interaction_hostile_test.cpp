// Garbled movies under the mouse, the clock and the menu: seeded byte
// changes to a movie with buttons, links and frame actions, then hovering,
// clicking, ticking and every menu command. Nothing may crash (the
// sanitizers watch), loop without end or leave the interpreter nested.
#include <gtest/gtest.h>

#include <random>

#include "player/host/frame_clock.h"
#include "player/host/mouse_events.h"
#include "player/host/popup_menu.h"
#include "player/host/tests/button_fixture.h"

namespace lmr {
namespace {

TEST(InteractionHostile, GarbledMoviesSurviveMouseClockAndMenu) {
  const std::vector<enc::Action> buttonActions{enc::jumpToFrameAction(3), enc::openUrlAction("LMCommand:go", "x"),
                                               test::simpleAction(ActStepBack), test::simpleAction(ActStartPlaying),
                                               enc::openUrlAction("next.lmr", "")};
  const test::Bytes original = test::framesMovie(
      5, {test::join({test::buttonShapes(), test::standardButton(test::TheButton, buttonActions),
                      test::placeTag(test::TheButton, 5)}),
          test::actionTag({enc::jumpToFrameAction(3), test::simpleAction(ActStopPlaying)}), {},
          test::actionTag({enc::jumpToFrameAction(1), test::simpleAction(ActStartPlaying)}),
          test::actionTag({enc::openUrlAction("http://x/", "_top")})});
  std::mt19937 random(20261211);
  for (int round = 0; round < 500; ++round) {
    test::Bytes file = original;
    const int changes = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < changes; ++i) {
      // The 8 file header bytes stay, so the movie is read at all.
      const size_t at = 8 + random() % (file.size() - 8);
      file[at] = static_cast<uint8_t>(random());
    }
    test::ButtonPlayer p(file);
    p.platform.minorVersion = round % 2 == 0 ? 8 : 9;
    p.platform.readCost = static_cast<int32_t>(random() % 120);
    play(p.player);
    for (int step = 0; step < 12; ++step) {
      const Point at{static_cast<int32_t>(random() % 120) - 5, static_cast<int32_t>(random() % 90) - 5};
      switch (random() % 5) {
        case 0: onWindowMouseMove(p.player, at); break;
        case 1:
          p.platform.mouseScript = {at, test::Inside};
          onMousePress(p.player, at);
          break;
        case 2: tick(p.player, false); break;
        case 3: onTrackTimer(p.player); break;
        default:
          openPopupMenu(p.player, at);
          menuItemStates(p.player);
          runCommand(p.player, CommandRewind + static_cast<int32_t>(random() % 21));
          break;
      }
      ASSERT_EQ(p.player.actionDepth, 0) << "round " << round;
    }
  }
}

}  // namespace
}  // namespace lmr
