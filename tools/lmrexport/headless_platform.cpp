/*
 * Reports the output size as the window, which is false until both sides are positive, and a
 * 32-bit offscreen.
 */
#include "tools/lmrexport/headless_platform.h"

#include "player/render/offscreen.h"

namespace lmr::lmrexport {

bool HeadlessPlatform::clientSize(int32_t& w, int32_t& h) {
  w = width;
  h = height;
  return width > 0 && height > 0;
}

int32_t HeadlessPlatform::offscreenFormat() { return Format32; }

}  // namespace lmr::lmrexport
