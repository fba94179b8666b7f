#include "player/host/button_tracking.h"

#include "player/engine/buttons.h"
#include "player/engine/character_record.h"
#include "player/engine/display_list.h"
#include "player/engine/display_object.h"
#include "player/engine/movie.h"
#include "player/engine/movie_format.h"
#include "player/host/action_list.h"
#include "player/host/button_body.h"
#include "player/render/drawing_records.h"

namespace lmr {
namespace {

bool inList(const DisplayList& list, const DisplayObject* object) {
  for (const DisplayObject* o = list.firstObject; o; o = o->next) {
    if (o == object) return true;
  }
  return false;
}

// The URL of the tracked button's last ActOpenUrl, cut to what the status
// text holds; empty without a button or a link.
void copyStatusText(DisplayList& list) {
  list.statusText[0] = 0;
  const DisplayObject* button = list.trackedButton;
  ActionList actions;
  if (button == nullptr || button->character == nullptr || !buttonActionList(*button->character, actions)) return;
  ActionStep step;
  while (actions.next(step)) {
    if (step.code != ActOpenUrl) continue;
    int32_t n = 0;
    for (int32_t at = step.body; at < step.bodyEnd && actions.data[at] != 0 && n < StatusTextBytes - 1; ++at) {
      list.statusText[n++] = static_cast<char>(actions.data[at]);
    }
    list.statusText[n] = 0;
  }
}

// Quarter pixels with anti-aliasing; the mouse never comes near the range
// where that would overflow, but hostile coordinates saturate.
int32_t toDevice(int32_t v, bool antialias) {
  if (!antialias) return v;
  const int64_t scaled = int64_t{v} * AntialiasScale;
  return scaled > INT32_MAX ? INT32_MAX : scaled < INT32_MIN ? INT32_MIN : static_cast<int32_t>(scaled);
}

}  // namespace

bool trackButton(DisplayList& list, DisplayObject* button, int32_t state) {
  bool changed = false;
  if (button != list.trackedButton) {
    if (list.trackedButton != nullptr) {
      setButtonState(list, *list.trackedButton, BtnIdle);
      changed = true;
      // The idle look of the old button may have taken the new one away (a
      // button shown inside another).
      if (button != nullptr && !inList(list, button)) button = nullptr;
    }
    list.trackedButton = button;
    if (button != nullptr) {
      setButtonState(list, *button, static_cast<uint16_t>(state));
      changed = true;
    }
    copyStatusText(list);
  } else if (button != nullptr && state != button->buttonState) {
    setButtonState(list, *button, static_cast<uint16_t>(state));
    changed = true;
  }
  if (list.trackedButton != nullptr) {
    list.trackedState = state;
    list.trackedKey = list.trackedButton->key;
  } else {
    list.trackedKey = 0;
  }
  return changed;
}

DisplayObject* findButtonAt(DisplayList& list, Point pixels) {
  DisplayObject* best = nullptr;
  uint32_t bestDepth = 0;
  for (DisplayObject* o = list.firstObject; o; o = o->next) {
    if (o->character == nullptr || o->character->kind != KindButton) continue;
    const uint32_t depth = keyDepth(o->key);
    // Strictly deeper: of equal depths the earlier in the list, the one
    // placed last, stays.
    if (depth <= bestDepth) continue;
    if (hitTestButton(list, *o, pixels)) {
      best = o;
      bestDepth = depth;
    }
  }
  return best;
}

bool hitTestButton(DisplayList& list, const DisplayObject& button, Point pixels) {
  if (button.character == nullptr || button.character->movie == nullptr) return false;
  const Movie& movie = *button.character->movie;
  const Point device{toDevice(pixels.x, list.antialias), toDevice(pixels.y, list.antialias)};
  ButtonRecordWalk walk(*button.character);
  ButtonEntry entry;
  while (walk.next(entry)) {
    if ((entry.states & BtnHitArea) == 0) continue;
    CharacterRecord* child = movie.findCharacter(entry.id);
    if (child == nullptr) continue;
    // A stand-in for the child, never in the list: its drawing records are
    // built for the test and given back at once.
    DisplayObject probe{};
    probe.list = &list;
    probe.character = child;
    probe.key = objectKey(entry.id, entry.depth + keyDepth(button.key));
    probe.placement = matrixConcat(entry.matrix, button.placement);
    probe.deviceMatrix = matrixConcat(probe.placement, list.viewMatrix);
    if (rectIsEmpty(child->bounds)) {
      rectSetEmpty(probe.deviceBounds);
    } else {
      probe.deviceBounds = transformRect(probe.deviceMatrix, child->bounds);
    }
    const bool hit = HitTestShape(probe, device);
    ReleaseDrawingRecords(probe);
    if (hit) return true;
  }
  return false;
}

}  // namespace lmr
