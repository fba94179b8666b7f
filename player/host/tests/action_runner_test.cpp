// The two action interpreters: frame actions gathered and carried out
// after the lists (jumps, nesting, skipped codes) and button actions run
// one by one; action lists and buttons from hostile movies.
#include "player/host/action_runner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/host/frame_clock.h"
#include "player/host/mouse_events.h"
#include "player/host/tests/button_fixture.h"

namespace lmr {
namespace {

using test::Bytes;
using test::ButtonPlayer;
using test::LoadedPlayer;

Bytes actions(std::initializer_list<enc::Action> list) { return test::actionTag(list); }
enc::Action jump(uint16_t frame) { return enc::jumpToFrameAction(frame); }
enc::Action simple(uint8_t code) { return test::simpleAction(code); }
enc::Action mark(int frame) { return enc::openUrlAction("f" + std::to_string(frame), ""); }

std::vector<std::string> marks(std::initializer_list<int> frames) {
  std::vector<std::string> out;
  for (int f : frames) out.push_back(test::markRequest(f));
  return out;
}

// The frame actions of frame 1 as the clock meets them.
struct FrameCase {
  const char* name;
  std::vector<Bytes> extras;  // per frame
  int32_t frame;              // where the movie is after the tick
  bool stopped;
  std::vector<std::string> requests;
};

TEST(FrameActions, JumpsPlayAndStopTakeEffectAfterTheLists) {
  const FrameCase cases[] = {
      {"jump then stop: frame 5's own actions run",
       {{}, actions({jump(5), simple(ActStopPlaying)}), {}, {}, {}, actions({mark(5)})},
       5,
       true,
       marks({5})},
      {"a jump keeps the movie playing", {{}, actions({jump(3)}), {}, actions({mark(3)})}, 3, false, marks({3})},
      {"two jumps: only the second", {{}, actions({jump(3), jump(5)}), {}, actions({mark(3)}), {}, actions({mark(5)})},
       5, false, marks({5})},
      {"the last of play and stop wins",
       {{}, actions({simple(ActStopPlaying), simple(ActStartPlaying)})},
       1,
       false,
       {}},
      {"a chain of jumps runs the actions of four frames, not the fifth's",
       {{},
        actions({mark(1), jump(2)}),
        actions({mark(2), jump(3)}),
        actions({mark(3), jump(4)}),
        actions({mark(4), jump(5)}),
        actions({mark(5), jump(6)})},
       5,
       false,
       marks({1, 2, 3, 4})},
      {"a jump to the frame shown does nothing",
       {{}, actions({jump(1), mark(1)})},
       1,
       false,
       marks({1})},
      {"steps and quality are for buttons only",
       {{}, actions({simple(ActStepForward), simple(ActStepBack), simple(ActFlipQuality)})},
       1,
       false,
       {}},
      {"two action tags in one frame run in order",
       {{}, test::join({actions({mark(1), jump(4)}), actions({mark(2)})}), {}, {}, actions({mark(4)})},
       4,
       false,
       marks({1, 2, 4})},
      // 0x82 with a body of 3 bytes is 6 bytes in all; 0x01 is one byte.
      {"unknown codes are skipped by their length",
       {{}, test::tag(TagActions, {0x82, 0x03, 0x00, 0x81, 0x05, 0x00, 0x01, 0x83, 0x05, 0x00, 'f', '1', 0, 0, 0, 0x00})},
       1,
       false,
       marks({1})},
      {"a jump far past the end stops on the last frame", {{}, actions({jump(0xFFFF)})}, 7, false, {}},
  };
  for (const FrameCase& c : cases) {
    LoadedPlayer p(test::framesMovie(8, c.extras));
    play(p.player);
    tick(p.player, false);
    EXPECT_EQ(p.frame(), c.frame) << c.name;
    EXPECT_EQ(p.player.stopped, c.stopped) << c.name;
    EXPECT_EQ(p.platform.requests, c.requests) << c.name;
    EXPECT_EQ(p.player.actionDepth, 0) << c.name;
    EXPECT_EQ(p.player.stage.movie.actionCount, 0) << c.name;
  }
}

// A jump into frames still on their way stops where the data ends, with
// the frames passed over unrun; the clock goes on from there as data comes.
TEST(FrameActions, AJumpIntoMissingFramesStopsWhereTheDataEnds) {
  const std::vector<Bytes> extras{{}, actions({jump(6)}), {}, actions({mark(3)}), actions({mark(4)})};
  const Bytes file = test::framesMovie(8, extras);
  // Everything up to the end of frame 3.
  const Bytes upToFrame3 = test::framesMovie(4, extras);
  LoadedPlayer p(file, upToFrame3.size() - test::endTag().size());
  play(p.player);
  tick(p.player, false);
  EXPECT_EQ(p.frame(), 3);
  EXPECT_FALSE(p.player.stopped);
  EXPECT_TRUE(p.platform.requests.empty());
  const size_t have = static_cast<size_t>(p.player.stage.movie.bytesReceived);
  writeStream(p.player, &p.file, p.file.data() + have, static_cast<int32_t>(p.file.size() - have));
  tick(p.player, false);
  EXPECT_EQ(p.frame(), 4);
  EXPECT_EQ(p.platform.requests, marks({4}));
}

// Action lists cut by the end of their tag: no read goes past it and the
// cut action does not run.
TEST(FrameActions, ListsThatRunPastTheirTagEndThere) {
  struct Case {
    const char* name;
    Bytes body;
    std::vector<std::string> requests;
  };
  const Case cases[] = {
      {"a body longer than the tag", {0x83, 0xFF, 0x00, 'f', '1', 0, 0}, {}},
      {"a length cut in half", {0x83, 0x05}, {}},
      {"no end code", {0x83, 0x04, 0x00, 'f', '1', 0, 0}, marks({1})},
      {"strings without terminators", {0x83, 0x02, 0x00, 'f', '1', 0x00}, {}},
      {"one string only", {0x83, 0x03, 0x00, 'f', '1', 0, 0x00}, {}},
      {"a frame number cut short", {0x81, 0x01, 0x00, 0x05, 0x00}, {}},
  };
  for (const Case& c : cases) {
    LoadedPlayer p(test::framesMovie(8, {{}, test::tag(TagActions, c.body)}));
    play(p.player);
    tick(p.player, false);
    EXPECT_EQ(p.frame(), 1) << c.name;
    EXPECT_EQ(p.platform.requests, c.requests) << c.name;
  }
}

// Frame 0 jumps to the end and plays; play at the end of a movie without
// loop goes back to frame 0, whose actions jump to the end again.
TEST(FrameActions, ActionsThatKeepRewindingStopNesting) {
  LoadedPlayer p(test::framesMovie(3, {actions({jump(2), simple(ActStartPlaying)})}));
  p.player.loop = false;
  play(p.player);
  for (int i = 0; i < 4; ++i) tick(p.player, false);
  gotoFrame(p.player, 0);
  EXPECT_EQ(p.player.actionDepth, 0);
  EXPECT_EQ(p.player.stage.movie.actionCount, 0);
}

// Clicks on a button with these actions, the movie on frame 2 and playing.
struct ButtonCase {
  const char* name;
  std::vector<enc::Action> actions;
  int32_t frame;
  bool stopped;
  std::vector<std::string> requests;  // besides the status line
};

TEST(ButtonActions, RunOneByOneAsTheyCome) {
  const ButtonCase cases[] = {
      {"step forward, then play", {simple(ActStepForward), simple(ActStartPlaying)}, 3, false, marks({3})},
      {"step back", {simple(ActStepBack)}, 1, true, marks({1})},
      {"go to a frame", {jump(4)}, 4, true, marks({4})},
      {"go to the frame shown only stops", {jump(2)}, 2, true, {}},
      {"go far past the end", {jump(0xFFFF)}, 5, true, {}},
      {"stop", {simple(ActStopPlaying)}, 2, true, {}},
      {"steps in a row", {simple(ActStepForward), simple(ActStepForward), simple(ActStepBack)}, 3, true,
       marks({3, 4, 3})},
  };
  for (const ButtonCase& c : cases) {
    ButtonPlayer p(test::buttonMovie(c.actions, 5, 6, true));
    p.player.stage.movie.seekFrame(2);
    p.player.stage.movie.actionCount = 0;
    play(p.player);
    p.platform.requests.clear();
    ASSERT_NE(p.button(), nullptr) << c.name;
    runButtonActions(p.player, *p.button());
    EXPECT_EQ(p.frame(), c.frame) << c.name;
    EXPECT_EQ(p.player.stopped, c.stopped) << c.name;
    EXPECT_EQ(p.platform.requests, c.requests) << c.name;
  }
}

TEST(ButtonActions, FlipQualityEndsAutomaticQuality) {
  ButtonPlayer p(test::buttonMovie({simple(ActFlipQuality)}));
  runButtonActions(p.player, *p.button());
  EXPECT_TRUE(p.player.highQuality);
  EXPECT_FALSE(p.player.autoQuality);
  EXPECT_TRUE(p.list().antialias);
}

// A click that rewinds frees the button it was made on; the release and
// the highlight go on with the rebuilt one.
TEST(ButtonActions, AClickThatRebuildsTheFrameLeavesNoDanglingButton) {
  ButtonPlayer p(test::buttonMovie({simple(ActStepBack), mark(9), simple(ActStepForward)}, 5, 4, true));
  p.player.stage.movie.seekFrame(1);
  p.player.stage.movie.actionCount = 0;
  p.platform.requests.clear();
  ASSERT_TRUE(beginButtonPress(p.player, test::Inside));
  endButtonPress(p.player, test::Inside);
  EXPECT_EQ(p.frame(), 1);
  ASSERT_NE(p.button(), nullptr);
  EXPECT_EQ(p.list().trackedButton, p.button());
  EXPECT_EQ(p.buttonState(), BtnHover);
}

TEST(ButtonActions, HostileButtonsNeitherCrashNorLoop) {
  struct Case {
    const char* name;
    Bytes button;
  };
  const Case cases[] = {
      {"a button that shows itself",
       test::buttonWith(test::TheButton,
                        {{BtnIdle | BtnHover | BtnPressed | BtnHitArea, test::TheButton, 1, Matrix{}},
                         {BtnHitArea, test::HitShape, 0, Matrix{}}},
                        {mark(1)})},
      {"records that run past the tag",
       test::tag(TagButton, {static_cast<uint8_t>(test::TheButton), 0, BtnIdle | BtnHitArea, test::HitShape, 0, 1})},
      {"actions that run past the tag",
       test::tag(TagButton, {static_cast<uint8_t>(test::TheButton), 0, BtnIdle | BtnHitArea, test::HitShape, 0, 0, 0,
                             0x00, 0x00, 0x83, 0x40, 0x00, 'f', '1', 0})},
      {"a hit area that names an undefined character",
       test::buttonWith(test::TheButton, {{BtnHitArea | BtnIdle, 999, 0, Matrix{}}}, {mark(1)})},
  };
  for (const Case& c : cases) {
    ButtonPlayer p(test::framesMovie(3, {test::join({test::buttonShapes(), c.button, test::placeTag(test::TheButton, 5)})}));
    for (int round = 0; round < 2; ++round) {
      onMouseMove(p.player, test::Inside);
      if (beginButtonPress(p.player, test::Inside)) endButtonPress(p.player, test::Outside);
      onMouseMove(p.player, test::Outside);
      play(p.player);
      tick(p.player, false);
    }
    redraw(p.player);
    EXPECT_EQ(p.player.actionDepth, 0) << c.name;
  }
}

}  // namespace
}  // namespace lmr
