// The palette formats' shared colour tables live as long as one offscreen
// refers to them; building one costs far more than a whole small frame.
// One offscreen per palette format is kept for the process, as a player
// that stays loaded keeps them, so every input finds them built.
#pragma once

#include "player/render/offscreen.h"

namespace fuzz {

inline lmr::Offscreen (&SharedTableKeepers())[lmr::Format8Bit + 1] {
  static lmr::Offscreen keepers[lmr::Format8Bit + 1];
  return keepers;
}

inline void KeepSharedColorTables() {
  static bool kept = false;
  if (kept) return;
  kept = true;
  for (int32_t f = lmr::Format1Bit; f <= lmr::Format8Bit; ++f) {
    lmr::createOffscreenFormat(SharedTableKeepers()[f], f, nullptr, 8, 8, false);
  }
}

// The kept table of a palette format, as a screen of that depth would
// give it; none for the direct formats.
inline lmr::ColorTable* SharedColorTable(int32_t format) {
  KeepSharedColorTables();
  return lmr::IsPaletteFormat(format) ? SharedTableKeepers()[format].colorTable : nullptr;
}

}  // namespace fuzz
