// Dragging a zoomed movie with the primary button: an outline shows where
// the window will lie over the movie, and the view follows once the mouse
// rests. The loop polls the mouse instead of running a message loop, so the
// movie pauses while it is dragged.
#pragma once

#include <windows.h>

#include "player/engine/records.h"

namespace lmr {

struct PluginInstance;

// Runs the drag from `start` (window pixels) until the button comes up.
void dragToPan(PluginInstance& record, POINT start);

// Draws the outline `r` (window pixels) by inverting pixels, so drawing it
// again erases it; an empty rectangle draws nothing.
void drawPanOutline(HDC dc, const Rect& r);

}  // namespace lmr
