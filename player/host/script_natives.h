// What a page's script may ask of a player: play and stop, frames, loading
// progress, zoom and pan. The plug-in's Java natives, a WebAssembly
// player's element methods and the fuzzers call these; each is safe on a
// player in any state (no header, no window, a movie that failed) and
// takes any value the script passes.
#pragma once

#include <cstdint>

namespace lmr {

struct Player;

// True while the frame clock runs.
bool scriptIsPlaying(const Player& player);
void scriptPlay(Player& player);
void scriptStopPlay(Player& player);

// The frame count the header declares; 0 until the header is in.
int32_t scriptTotalFrames(Player& player);
// The frame shown, counting from 0; -1 before the first frame.
int32_t scriptCurrentFrame(const Player& player);
// Stops the movie on frame n (below 0 counts as 0).
void scriptGotoFrame(Player& player, int32_t frame);

// Whole percent of the file received; 0 until its length is known.
int32_t scriptPercentLoaded(const Player& player);

// Moves a zoomed view by (x, y): window pixels in mode 0 (PanPixels),
// percent of the window's size in mode 1 (PanPercent); any other mode
// counts as pixels. The whole frame does not move.
void scriptPan(Player& player, int32_t x, int32_t y, int32_t mode);
// 0 shows the whole movie; otherwise the visible area is scaled by
// percent / 100 about its centre: 50 doubles the magnification, 200
// halves it.
void scriptZoom(Player& player, int32_t percent);
// Shows this area of the movie, in movie units; an empty area shows all.
void scriptSetZoomRect(Player& player, int32_t left, int32_t top, int32_t right, int32_t bottom);

}  // namespace lmr
