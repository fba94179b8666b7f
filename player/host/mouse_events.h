// The mouse over the movie: hovering highlights buttons and shows their
// links, a press on a button runs its actions when the mouse is released
// over it, and a watch timer drops the highlight once the mouse left the
// window. A press is three steps, so a driver that polls the mouse while
// the button is held (onMousePress, through the platform's pollMouse) and
// one that gets press, move and release as events give the same results:
//
//   if (beginButtonPress(player, p)) {        // the button went down at p
//     dragButtonPress(player, q);             // for every position q while held
//     endButtonPress(player, r);              // the button came up at r
//   }
#pragma once

#include <cstdint>

#include "player/engine/geometry.h"
#include "player/host/player_platform.h"

namespace lmr {

struct Player;

// The watch on a highlighted button, in ms.
constexpr int32_t ButtonWatchMillis = 250;

// Highlights the button under `pixels` (or none), redraws when that
// changed, (re)starts the watch while a button is tracked, and shows the
// tracked button's link on the status line, or clears it.
void onMouseMove(Player& player, Point pixels);

// The mouse moved over the window: onMouseMove, then a movie newer than the
// player puts the update notice on the status line.
void onWindowMouseMove(Player& player, Point pixels);

// The primary button went down at `pixels`: a button there is pressed and
// its link shown. False when no button is there (the view may pan).
bool beginButtonPress(Player& player, Point pixels);
// The button is held at `pixels`: the pressed button looks pressed while
// the mouse is over it and hovered when dragged off; the movie plays on
// at its own rate.
void dragButtonPress(Player& player, Point pixels);
// The button came up at `pixels`: the button's actions run when it was
// released over it; the highlight follows the mouse again.
void endButtonPress(Player& player, Point pixels);

// The press as a polling loop over the platform's pollMouse; false when no
// button was hit.
bool onMousePress(Player& player, Point pixels);

// The watch timer: with no button tracked it stops; with the cursor
// outside the window (edges count as inside) the highlight goes.
void onTrackTimer(Player& player);

// The window changed size: the watch starts again while a button is
// tracked, so a highlight left under a shrunken window still goes.
void onWindowSized(Player& player);

// The cursor the movie shows: the pointing hand over a tracked button, the
// open hand over a zoomed movie (dragging pans), else the window's own.
PlayerCursor movieCursor(const Player& player);

}  // namespace lmr
