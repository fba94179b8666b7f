// The button the mouse interacts with: which button is under a point, and
// moving the tracked button between its idle, hover and pressed looks. The
// display list keeps the tracked button, its state and key, and the status
// text (the link of the tracked button's last ActOpenUrl).
#pragma once

#include <cstdint>

#include "player/engine/geometry.h"

namespace lmr {

struct DisplayList;
struct DisplayObject;

// Makes `button` (none: no button) the tracked button in `state`; the
// button tracked before goes back to BtnIdle, and the status text becomes
// the new button's link. True when anything changed on screen.
bool trackButton(DisplayList& list, DisplayObject* button, int32_t state);

// The front-most button whose hit area contains `pixels` (window pixels):
// the deepest one, and of equal depths the one placed last. Buttons at
// depth 0 are never found.
DisplayObject* findButtonAt(DisplayList& list, Point pixels);

// True when a hit-area child of `button` contains `pixels`.
bool hitTestButton(DisplayList& list, const DisplayObject& button, Point pixels);

}  // namespace lmr
