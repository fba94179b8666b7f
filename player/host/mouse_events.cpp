/*
 * Turns pointer input into button highlighting, presses and the watch timer, all through
 * trackButton on the stage's display list, whose trackedButton and trackedState are the state
 * every function here reads. Hover and press each look up the button with findButtonAt and redraw
 * only when trackButton reports a change. A press must run begin, then drag for each held
 * position, then end; onMousePress runs that order from the platform's polling. The watch restarts
 * on moves, releases and resizes while a button is tracked, and onTrackTimer clears the highlight
 * once the cursor is outside the client area.
 */
#include "player/host/mouse_events.h"

#include "player/engine/display_list.h"
#include "player/engine/geometry.h"
#include "player/engine/movie_format.h"
#include "player/host/action_runner.h"
#include "player/host/button_tracking.h"
#include "player/host/frame_clock.h"
#include "player/host/host_requests.h"
#include "player/host/player.h"

namespace lmr {

void onMouseMove(Player& player, Point pixels) {
  DisplayList& list = player.stage.list;
  if (trackButton(list, findButtonAt(list, pixels), BtnHover)) redraw(player);
  // Starting a running timer restarts it, so the watch fires only 250 ms after the last move.
  if (list.trackedButton != nullptr) player.platform.startTimer(TimerButtonWatch, ButtonWatchMillis);
  showStatus(player, list.statusText);
}

void onWindowMouseMove(Player& player, Point pixels) {
  onMouseMove(player, pixels);
  showUpdateNotice(player);
}

bool beginButtonPress(Player& player, Point pixels) {
  DisplayList& list = player.stage.list;
  if (trackButton(list, findButtonAt(list, pixels), BtnPressed)) redraw(player);
  if (list.trackedButton == nullptr) return false;
  // Only a non-empty link is shown here, so a button without one leaves the status line as it was.
  if (list.statusText[0] != 0) showStatus(player, list.statusText);
  return true;
}

void dragButtonPress(Player& player, Point pixels) {
  DisplayList& list = player.stage.list;
  DisplayObject* tracked = list.trackedButton;
  // Compared by identity with the button pressed at begin, so sliding onto another button shows
  // the pressed one as hovered and never presses the new one.
  const int32_t state = findButtonAt(list, pixels) == tracked ? BtnPressed : BtnHover;
  if (trackButton(list, tracked, state)) redraw(player);
  // tick runs on every held position, so playback continues during a press even while
  // onMousePress's loop keeps control.
  tick(player, true);
}

void endButtonPress(Player& player, Point pixels) {
  DisplayList& list = player.stage.list;
  // Actions run only when the last drag step left BtnPressed, meaning the mouse was over the
  // button; a drag that ended off it left BtnHover and runs nothing.
  if (list.trackedState == BtnPressed && list.trackedButton != nullptr) {
    runButtonActions(player, *list.trackedButton);
  }
  // After the actions, the highlight is recomputed from the release point, replacing BtnPressed
  // with hover or nothing.
  onMouseMove(player, pixels);
  if (list.trackedButton != nullptr) player.platform.startTimer(TimerButtonWatch, ButtonWatchMillis);
}

bool onMousePress(Player& player, Point pixels) {
  if (!beginButtonPress(player, pixels)) return false;
  int32_t x = pixels.x;
  int32_t y = pixels.y;
  while (player.platform.pollMouse(x, y)) dragButtonPress(player, Point{x, y});
  endButtonPress(player, Point{x, y});
  return true;
}

void onTrackTimer(Player& player) {
  DisplayList& list = player.stage.list;
  if (list.trackedButton == nullptr) {
    player.platform.stopTimer(TimerButtonWatch);
    return;
  }
  int32_t x = 0;
  int32_t y = 0;
  // When the cursor position cannot be read, the highlight stays and the timer keeps firing.
  if (!player.platform.cursorPosition(x, y)) return;
  int32_t width = 0;
  int32_t height = 0;
  const bool haveWindow = player.platform.clientSize(width, height);
  // Bounds are inclusive: a cursor at x == width counts as inside. A failed clientSize falls
  // through and clears the highlight.
  if (haveWindow && x >= 0 && x <= width && y >= 0 && y <= height) return;
  // With trackedButton cleared, the next firing stops the timer.
  if (trackButton(list, nullptr, 0)) redraw(player);
}

void onWindowSized(Player& player) {
  if (player.stage.list.trackedButton != nullptr) player.platform.startTimer(TimerButtonWatch, ButtonWatchMillis);
}

PlayerCursor movieCursor(const Player& player) {
  if (player.stage.list.trackedButton != nullptr) return CursorHand;
  if (!rectIsEmpty(player.zoomRect)) return CursorPan;
  return CursorArrow;
}

}  // namespace lmr
