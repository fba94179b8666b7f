// A player's window: the browser's child window, subclassed with the
// player's window procedure while the player is attached to it.
#pragma once

#include <windows.h>

namespace lmr {

struct PluginInstance;

// Moves the player to `window` (none detaches it): the old window gets its
// own procedure back, and a movie that was playing plays on in the new
// one. The offscreen is made again for the new window at its next paint.
void setPlayerWindow(PluginInstance& record, HWND window);

// Paints `clip` (window pixels) of the player into a device context of its
// window: the offscreen where there is one, the background elsewhere.
void paintPlayer(PluginInstance& record, HDC dc, const RECT& clip);

// Makes the player's offscreen for its window when there is none, in the
// screen's format and, on palette screens, with the adopted colours.
void ensureScreenOffscreen(PluginInstance& record);

}  // namespace lmr
