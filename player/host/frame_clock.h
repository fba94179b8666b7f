// The frame clock: while the movie plays, timer 1 calls tick every
// frameMillis; each tick steps one frame, runs the frame's actions and
// draws what changed. With automatic quality it also measures how long the
// frame took and switches anti-aliasing off when frames come late, on when
// they come early. gotoFrame and toggleQuality are the menu's, the
// buttons' and the page's ways of moving and of choosing quality.
#pragma once

#include <cstdint>

namespace lmr {

struct Player;

// Frames measured before automatic quality may switch, and frames that
// must pass after a switch before the next one.
constexpr int32_t QualityMinMeasured = 4;
constexpr int32_t QualitySwitchGap = 10;

// Steps the movie one frame. Nothing while stopped or while frame actions
// run; one tick is skipped after two late frames; with `onlyWhenDue` (the
// button loop) nothing before the next frame's time. A frame not loaded
// yet costs nothing and counts for nothing; at the end the movie starts
// again from its first tag (loop on, and more than frame 0) or stops.
void tick(Player& player, bool onlyWhenDue);

// Stops the clock and shows frame n (negative counts as 0): only frame n's
// own actions run, and the next paint shows it. The frame already shown
// only stops the clock.
void gotoFrame(Player& player, int32_t n);

// Flips high quality by hand, which ends automatic quality, and redraws.
void toggleQuality(Player& player);

}  // namespace lmr
