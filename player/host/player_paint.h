// What a player shows when its window is painted or printed. The player
// keeps one offscreen the size of its window's client area, made when the
// first paint needs it; a paint copies the part of the offscreen the
// window asks for, or fills it with the background when there is nothing
// to copy. The system's calls (making the bitmap, copying it, filling) are
// the host's; the decisions are here.
#pragma once

#include <cstdint>

#include "player/engine/records.h"

namespace lmr {

struct ColorTable;
struct Offscreen;
struct Player;

enum class FrameState {
  Failed,    // no window, or no offscreen could be made
  NoBitmap,  // the client area has no pixels: nothing to draw into
  Ready,     // the offscreen holds the current picture
};

// Gives the player an offscreen of its window's client size in the
// platform's format (palette formats take `table`, the screen's colours),
// keeping one of the right size. A new offscreen makes the whole picture
// the changed area. A palette format without a table fails, as when no
// bitmap can be made: the paint fills with the background and the next
// one tries again.
FrameState ensureOffscreen(Player& player, ColorTable* table);

// ensureOffscreen, then the view for the client area and a render of the
// changed area into the offscreen.
FrameState prepareFrame(Player& player, ColorTable* table);

// Frees the offscreen; the whole picture is rendered again into the next.
void releasePlayerOffscreen(Player& player);

enum class PaintAction { Nothing, CopyOffscreen, FillBackground };

struct PaintPlan {
  PaintAction action = PaintAction::Nothing;
  Rect area;  // window pixels
};

// What a paint of `clip` (window pixels) does: nothing for an empty clip;
// with a ready offscreen, copy the part of the clip it covers (nothing when
// none); otherwise fill the clip with the background.
PaintPlan planPaint(const Rect& clip, FrameState state, const Offscreen& offscreen);

// Renders the whole movie frame (the zoom ignored) into `target`, a
// temporary offscreen, with anti-aliasing and no speed shortcuts, as a
// printout needs; the player's own offscreen is released and the view set
// back for its window, so the window is drawn afresh at its next paint.
// False, with nothing rendered, before the movie's header has arrived or
// without a target bitmap.
bool renderForPrint(Player& player, Offscreen& target);

}  // namespace lmr
