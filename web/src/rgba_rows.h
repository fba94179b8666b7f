// The canvas takes pixels as bytes red, green, blue, alpha; the web
// player's offscreen is 32-bit, 0x00RRGGBB, so in memory blue comes first
// (player/render/pixel_format.h). This turns an area of it into canvas rows.
#pragma once

#include <cstdint>

#include "player/engine/records.h"
#include "player/render/offscreen.h"

namespace lmr {

// Writes `area` (pixels inside a 32-bit offscreen) into `out`, its rows one
// after another, 4 bytes a pixel, opaque.
void copyRgbaRows(const Offscreen& offscreen, const Rect& area, uint8_t* out);

}  // namespace lmr
