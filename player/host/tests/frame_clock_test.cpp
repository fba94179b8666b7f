// The frame clock: the timer interval, stepping and the end of the movie
// with loop on and off, frames still loading, automatic quality, late
// ticks, gotoFrame and toggleQuality.
#include "player/host/frame_clock.h"

#include <gtest/gtest.h>

#include "player/host/player.h"
#include "player/host/tests/player_fixture.h"

namespace lmr {
namespace {

using test::LoadedPlayer;

TEST(FrameClock, ATwelveFramesPerSecondMovieTicksEvery83Milliseconds) {
  LoadedPlayer p(test::framesMovie(3));
  play(p.player);
  EXPECT_EQ(p.platform.timerCalls(TimerFrameClock), std::vector<std::string>{"start 1 83"});
}

TEST(FrameClock, AtTheEndLoopsFromTheFirstTagOrStops) {
  struct Case {
    bool loop;
    std::vector<int32_t> frames;  // after each tick
    bool stoppedAtEnd;
  };
  for (const Case& c : {Case{true, {1, 2, 0, 1}, false}, Case{false, {1, 2, 2, 2}, true}}) {
    LoadedPlayer p(test::framesMovie(3));
    p.player.loop = c.loop;
    play(p.player);
    std::vector<int32_t> frames;
    for (size_t i = 0; i < c.frames.size(); ++i) {
      p.platform.now += 100;
      tick(p.player, false);
      frames.push_back(p.frame());
    }
    EXPECT_EQ(frames, c.frames) << c.loop;
    EXPECT_EQ(p.player.stopped, c.stoppedAtEnd) << c.loop;
    // The end only sets the flag: the timer runs on, idle.
    EXPECT_EQ(p.platform.timerCalls(TimerFrameClock), std::vector<std::string>{"start 1 83"});
  }
}

TEST(FrameClock, PlayAfterANonLoopingEndStartsAgainFromFrameZeroWithItsActions) {
  LoadedPlayer p(test::framesMovie(3, {test::markTag(0)}));
  p.player.loop = false;
  play(p.player);
  for (int i = 0; i < 3; ++i) tick(p.player, false);
  ASSERT_TRUE(p.player.stopped);
  ASSERT_EQ(p.frame(), 2);
  p.platform.requests.clear();
  play(p.player);
  EXPECT_EQ(p.frame(), 0);
  EXPECT_FALSE(p.player.stopped);
  EXPECT_EQ(p.platform.requests, std::vector<std::string>{test::markRequest(0)});
}

// Rebuilding frame 0 on every tick would redraw the still picture forever.
TEST(FrameClock, ALoopingMovieThatEndsAfterFrameZeroStopsThere) {
  LoadedPlayer p(test::framesMovie(1, {test::markTag(0)}, 2));
  play(p.player);
  tick(p.player, false);
  EXPECT_EQ(p.frame(), 0);
  EXPECT_TRUE(p.player.stopped);
  EXPECT_TRUE(p.platform.requests.empty()) << "frame 0 was rebuilt";
}

TEST(FrameClock, AFrameStillLoadingCostsNothingAndCountsForNothing) {
  const test::Bytes file = test::framesMovie(3);
  // Frame 0 and a part of the tags after it.
  LoadedPlayer p(file, file.size() - 3);
  ASSERT_EQ(p.frame(), 0);
  play(p.player);
  p.platform.readCost = 500;
  for (int i = 0; i < 6; ++i) tick(p.player, false);
  EXPECT_EQ(p.frame(), 1);  // frame 1's tag arrived; frame 2's did not
  EXPECT_EQ(p.player.measuredFrames, 1);
  EXPECT_EQ(p.player.slowFrames, 1);
  EXPECT_EQ(p.player.lateTicks, 1);
  EXPECT_FALSE(p.player.stopped);
}

TEST(FrameClock, AMovieErrorStopsTheClockButLeavesTheTimer) {
  test::Bytes garbage(40, 0x5A);
  LoadedPlayer p(garbage);
  play(p.player);
  tick(p.player, false);
  EXPECT_TRUE(p.player.stopped);
  const std::vector<std::string> timer = p.platform.timerCalls(TimerFrameClock);
  ASSERT_EQ(timer.size(), 1u);
  EXPECT_EQ(timer[0].rfind("start 1 ", 0), 0u);
}

// Frames that take 100 ms at 83 ms switch to low quality on the fifth
// measured frame; fast frames switch back, but not before the eleventh
// frame after the switch.
TEST(FrameClock, AutomaticQualitySwitchesOnTheFifthSlowFrameAndWaitsElevenForTheNext) {
  LoadedPlayer p(test::framesMovie(40));
  p.player.highQuality = true;
  play(p.player);
  p.platform.readCost = 100;
  int guard = 0;
  while (p.player.measuredFrames < 5 && ++guard < 100) {
    EXPECT_TRUE(p.player.highQuality) << "measured " << p.player.measuredFrames;
    tick(p.player, false);
  }
  EXPECT_FALSE(p.player.highQuality);
  EXPECT_EQ(p.player.slowFrames, 5);
  EXPECT_EQ(p.player.framesSinceSwitch, 1);

  p.platform.readCost = 0;
  const int32_t atSwitch = p.player.measuredFrames;
  int32_t switchedAfter = 0;
  while (switchedAfter == 0 && ++guard < 200) {
    tick(p.player, false);
    if (p.player.highQuality) switchedAfter = p.player.measuredFrames - atSwitch;
  }
  EXPECT_EQ(switchedAfter, 11);
  EXPECT_EQ(p.player.framesSinceSwitch, 1);
  EXPECT_TRUE(p.player.autoQuality);
}

TEST(FrameClock, WithoutAutomaticQualityNothingIsMeasured) {
  LoadedPlayer p(test::framesMovie(10));
  p.player.autoQuality = false;
  p.player.highQuality = true;
  play(p.player);
  p.platform.readCost = 100;
  for (int i = 0; i < 8; ++i) tick(p.player, false);
  EXPECT_TRUE(p.player.highQuality);
  EXPECT_EQ(p.player.measuredFrames, 0);
}

// Two late frames in a row make the clock skip one tick, so late frames
// do not queue up; frames on time pay the lateness back.
TEST(FrameClock, TwoLateFramesSkipOneTick) {
  struct Case {
    int32_t cost;
    std::vector<int32_t> frames;
    std::vector<int32_t> lateTicks;
  };
  const Case cases[] = {
      {100, {1, 2, 2, 3, 4, 4}, {1, 2, 0, 1, 2, 0}},
      {0, {1, 2, 3, 4, 5, 6}, {0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    LoadedPlayer p(test::framesMovie(10));
    p.player.autoQuality = false;
    play(p.player);
    p.platform.readCost = c.cost;
    std::vector<int32_t> frames;
    std::vector<int32_t> late;
    for (size_t i = 0; i < c.frames.size(); ++i) {
      tick(p.player, false);
      frames.push_back(p.frame());
      late.push_back(p.player.lateTicks);
    }
    EXPECT_EQ(frames, c.frames) << c.cost;
    EXPECT_EQ(late, c.lateTicks) << c.cost;
  }
}

TEST(FrameClock, OnTimeFramesPayLatenessBack) {
  LoadedPlayer p(test::framesMovie(10));
  play(p.player);
  p.player.lateTicks = 1;
  tick(p.player, false);
  EXPECT_EQ(p.player.lateTicks, 0);
  tick(p.player, false);
  EXPECT_EQ(p.player.lateTicks, 0);
}

// The button loop ticks as often as it polls; the movie keeps its rate.
TEST(FrameClock, OnlyWhenDueWaitsForTheNextFrameTime) {
  LoadedPlayer p(test::framesMovie(10));
  p.platform.now = 1000;
  play(p.player);
  tick(p.player, true);  // nextFrameTime 0 after play: due at once
  EXPECT_EQ(p.frame(), 1);
  EXPECT_EQ(p.player.nextFrameTime, 1083);
  p.platform.now = 1082;
  tick(p.player, true);
  EXPECT_EQ(p.frame(), 1);
  p.platform.now = 1083;
  tick(p.player, true);
  EXPECT_EQ(p.frame(), 2);
  // The timer's own ticks do not wait.
  tick(p.player, false);
  EXPECT_EQ(p.frame(), 3);
}

TEST(FrameClock, NoStepWhileStoppedOrWhileFrameActionsRun) {
  LoadedPlayer p(test::framesMovie(5));
  tick(p.player, false);
  EXPECT_EQ(p.frame(), 0);
  play(p.player);
  p.player.actionDepth = 1;
  tick(p.player, false);
  EXPECT_EQ(p.frame(), 0);
}

TEST(FrameClock, GotoFrameStopsAndRunsOnlyTheActionsOfTheFrameReached) {
  struct Case {
    int32_t from;
    int32_t to;
    int32_t expected;
    std::vector<std::string> requests;
  };
  const Case cases[] = {
      {3, 3, 3, {}},                            // the frame shown: only stops
      {3, 1, 1, {test::markRequest(1)}},        // back: rebuilt from the first tag
      {0, 3, 3, {test::markRequest(3)}},        // forward past frames with actions
      {3, -7, 0, {test::markRequest(0)}},       // negative counts as frame 0
      {1, 60000, 4, {}},                        // far past the end: stops on the last, passed over
  };
  for (const Case& c : cases) {
    LoadedPlayer p(test::framesMovie(5, {test::markTag(0), test::markTag(1), test::markTag(2), test::markTag(3),
                                         test::markTag(4)}),
                   SIZE_MAX, 110, 80);
    p.player.stage.movie.seekFrame(c.from);
    p.player.stage.movie.actionCount = 0;
    play(p.player);
    p.platform.calls.clear();
    gotoFrame(p.player, c.to);
    EXPECT_EQ(p.frame(), c.expected) << c.to;
    EXPECT_TRUE(p.player.stopped) << c.to;
    EXPECT_EQ(p.platform.calls, std::vector<std::string>{"stop 1"}) << c.to;
    EXPECT_EQ(p.platform.requests, c.requests) << c.to;
  }
}

TEST(FrameClock, ToggleQualityEndsAutomaticQualityAndRedraws) {
  LoadedPlayer p(test::framesMovie(2), SIZE_MAX, 110, 80);
  for (bool expected : {true, false}) {
    p.platform.copies.clear();
    toggleQuality(p.player);
    EXPECT_EQ(p.player.highQuality, expected);
    EXPECT_FALSE(p.player.autoQuality);
    EXPECT_FALSE(p.platform.copies.empty());
  }
}

}  // namespace
}  // namespace lmr
