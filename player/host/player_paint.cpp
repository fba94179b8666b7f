/*
 * Decides what the player's window shows and keeps the offscreen matched to the client area.
 * ensureOffscreen is the gate: prepareFrame and redraw continue only on Ready. A size change, a
 * zero-size area or a missing palette table makes or drops the bitmap, and releasePlayerOffscreen
 * marks the whole picture for rendering again. planPaint is a pure choice from a clip, the state
 * and the bitmap. renderForPrint borrows the display list for a caller's target, then restores the
 * window's view and leaves the window's offscreen to be made again.
 */
#include "player/host/player_paint.h"

#include "player/engine/display_list.h"
#include "player/engine/geometry.h"
#include "player/engine/view_matrix.h"
#include "player/host/player.h"
#include "player/host/view_transform.h"
#include "player/render/offscreen.h"

namespace lmr {

FrameState ensureOffscreen(Player& player, ColorTable* table) {
  int32_t width = 0;
  int32_t height = 0;
  // With no window the result is Failed, and any existing offscreen is kept as it was.
  if (!player.platform.clientSize(width, height)) return FrameState::Failed;
  MovieStage& stage = player.stage;
  if (width <= 0 || height <= 0) {
    // A client area with no pixels frees the bitmap rather than keeping one of an outdated size.
    if (stage.hasOffscreen()) releasePlayerOffscreen(player);
    return FrameState::NoBitmap;
  }
  // The same size keeps the bitmap and its contents; any change, for example from 400x300 to
  // 401x300, makes a new one.
  if (stage.hasOffscreen() && stage.offscreen.width == width && stage.offscreen.height == height) {
    return FrameState::Ready;
  }
  const int32_t format = player.platform.offscreenFormat();
  // A palette screen's offscreen takes the screen's colours or none at
  // all: drawn with other colours, the picture would come out wrong.
  if (IsPaletteFormat(format) && table == nullptr) {
    if (stage.hasOffscreen()) releasePlayerOffscreen(player);
    return FrameState::Failed;
  }
  // Non-palette formats get no table, even if one was passed in.
  ColorTable* colors = IsPaletteFormat(format) ? table : nullptr;
  // makeOffscreen frees the old bitmap first, so if this fails the player has no offscreen.
  if (!stage.makeOffscreen(format, width, height, player.platform.offscreenBottomUp(), colors)) {
    return FrameState::Failed;
  }
  return FrameState::Ready;
}

FrameState prepareFrame(Player& player, ColorTable* table) {
  const FrameState state = ensureOffscreen(player, table);
  if (state != FrameState::Ready) return state;
  const Offscreen& offscreen = player.stage.offscreen;
  // The view uses the bitmap's size, which equals the client size ensureOffscreen just read.
  applyPlayerView(player, offscreen.width, offscreen.height);
  player.platform.renderDisplayList(player.stage.list);
  return FrameState::Ready;
}

void releasePlayerOffscreen(Player& player) {
  player.stage.releaseOffscreen();
  player.stage.list.invalidateAll();
}

PaintPlan planPaint(const Rect& clip, FrameState state, const Offscreen& offscreen) {
  PaintPlan plan;
  // Inverted or zero-width clips count as empty too.
  if (rectIsEmpty(clip) || clip.xmin >= clip.xmax || clip.ymin >= clip.ymax) return plan;
  if (state == FrameState::Ready && offscreen.bitmap != nullptr) {
    const Rect bitmap{0, offscreen.width, 0, offscreen.height};
    // With a ready bitmap, a clip wholly outside it gives Nothing rather than a fill, for example
    // clip {500,600,0,10} on a 400-wide bitmap.
    if (!rectsOverlap(clip, bitmap)) return plan;
    const Rect area = rectIntersect(clip, bitmap);
    if (area.xmin >= area.xmax || area.ymin >= area.ymax) return plan;
    plan.action = PaintAction::CopyOffscreen;
    plan.area = area;
    return plan;
  }
  plan.action = PaintAction::FillBackground;
  plan.area = clip;
  return plan;
}

bool renderForPrint(Player& player, Offscreen& target) {
  MovieStage& stage = player.stage;
  // Checked before anything is released, so a refusal leaves the window's offscreen untouched.
  if (!stage.movie.headerParsed || target.bitmap == nullptr) return false;
  releasePlayerOffscreen(player);
  DisplayList& list = stage.list;
  list.setOffscreen(&target);
  const Rect area{0, target.width, 0, target.height};
  list.applyView(computeViewMatrix(stage.movie.frameRect, area, true, player.viewFlags), true);
  list.preferSpeed = false;
  player.platform.renderDisplayList(list);
  // The target is detached before returning, so the list does not keep pointing at the caller's
  // bitmap.
  list.setOffscreen(nullptr);
  // What was rendered belongs to the printout, not to the window.
  rectSetEmpty(list.pendingScreenArea);
  // Everything is marked changed, so the next window paint renders the whole picture into a new
  // offscreen.
  list.invalidateAll();
  updateView(player, false);
  return true;
}

}  // namespace lmr
