/*
 * Implements the operations the element's script calls on a Player: each free function takes the
 * WebPlayer, which holds a WebPlatform and a Player built on it, and routes the call to the
 * player's host functions. attach sizes the canvas and stops or resumes playing around the change;
 * the stream functions feed movie bytes, timers drive the frame clock and button watch, and paint
 * copies or fills an area. Mouse functions record the position on the platform before dispatching,
 * and openMenu returns the popup menu as a JavaScript array.
 */
#include "web/src/web_player.h"

#include <cstdlib>
#include <utility>

#include "player/engine/display_list.h"
#include "player/engine/geometry.h"
#include "player/host/embed_parameters.h"
#include "player/host/frame_clock.h"
#include "player/host/mouse_events.h"
#include "player/host/player_paint.h"
#include "player/host/player_stream.h"
#include "player/host/popup_menu.h"

namespace lmr {

using emscripten::val;

WebPlayer::WebPlayer(val host) : platform(std::move(host)), player(platform) {
  player.mode = ModeEmbed;
  // The element hands every movie command to the page as an event, so the
  // player gets a name even when the page gives none; the page's function
  // is called only for a name of the page's own.
  applyParameter(player, "name", "");
}

void setParameter(WebPlayer& web, const std::string& name, const std::string& value) {
  // After setFullPage every later parameter is dropped; parameters applied before it stay.
  if (web.player.mode == ModeFullPage) return;
  applyParameter(web.player, name.c_str(), value.c_str());
}

void setFullPage(WebPlayer& web) { web.player.mode = ModeFullPage; }

void attach(WebPlayer& web, int32_t width, int32_t height) {
  Player& player = web.player;
  WebPlatform& platform = web.platform;
  // The old offscreen is released on every call; a player that already had a canvas records
  // whether it was playing, stops, and is told the window changed size.
  releasePlayerOffscreen(player);
  if (platform.width > 0 && platform.height > 0) {
    // resumeOnWindow survives a zero-size attach: attach(0, 0) while playing sets it and stops,
    // and a later attach(300, 200) finds it set and plays again.
    player.resumeOnWindow = player.resumeOnWindow || !player.stopped;
    stop(player);
    onWindowSized(player);
  }
  platform.width = width > 0 ? width : 0;
  platform.height = height > 0 ? height : 0;
  if (platform.width == 0 || platform.height == 0) return;
  const bool playing = player.resumeOnWindow || !player.stopped;
  player.resumeOnWindow = false;
  if (playing) play(player);
  // Rect's fields run xmin, xmax, ymin, ymax, so this queues the whole new canvas.
  platform.invalidate(Rect{0, platform.width, 0, platform.height});
}

// The element itself stands for the stream: a player takes one in its life.
bool openMovieStream(WebPlayer& web, const std::string& url) {
  // &web is the stream's identity, passed again to writeStream and closeStream.
  return openStream(web.player, &web, url.c_str()) == StreamAccepted;
}

int32_t writeReady(WebPlayer& web) { return writeReadyBytes(web.player); }

int32_t writeBlock(WebPlayer& web, const val& bytes) {
  // The JavaScript bytes are copied through a typed memory view into a temporary block in module
  // memory, handed over and freed; empty input or a failed allocation reports 0 bytes taken.
  const int32_t length = bytes["length"].as<int32_t>();
  if (length <= 0) return 0;
  auto* block = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(length)));
  if (block == nullptr) return 0;
  val(emscripten::typed_memory_view(static_cast<size_t>(length), block)).call<void>("set", bytes);
  const int32_t taken = writeStream(web.player, &web, block, length);
  std::free(block);
  return taken;
}

void closeMovieStream(WebPlayer& web) { closeStream(web.player, &web); }

void onTimer(WebPlayer& web, int32_t id) {
  // Any other timer id is ignored.
  if (id == TimerFrameClock) tick(web.player, false);
  if (id == TimerButtonWatch) onTrackTimer(web.player);
}

void paint(WebPlayer& web, int32_t xmin, int32_t ymin, int32_t xmax, int32_t ymax) {
  Player& player = web.player;
  const FrameState state = prepareFrame(player, nullptr);
  // A canvas can be drawn anywhere at any time: what was rendered outside
  // the asked area goes along now.
  Rect& pending = player.stage.list.pendingScreenArea;
  const Rect area = rectUnion(Rect{xmin, xmax, ymin, ymax}, pending);
  // Emptied so each pending area is sent once; the copy or fill covers the asked area together
  // with it.
  rectSetEmpty(pending);
  const PaintPlan plan = planPaint(area, state, player.stage.offscreen);
  const Rect& a = plan.area;
  switch (plan.action) {
    case PaintAction::CopyOffscreen: web.platform.copyToWindow(player.stage.offscreen, a); break;
    case PaintAction::FillBackground: {
      const PackedColor c = player.stage.list.background;
      // The background colour goes to the host as separate red, green and blue components.
      web.platform.host.call<void>("fill", a.xmin, a.ymin, a.xmax, a.ymax, packedRed(c), packedGreen(c),
                                   packedBlue(c));
      break;
    }
    case PaintAction::Nothing: break;
  }
}

namespace {

// The cursor follows every mouse event, as the window's set-cursor message
// follows every move over the plug-in.
void showCursor(WebPlayer& web) { web.platform.setCursor(movieCursor(web.player)); }

Point seen(WebPlayer& web, int32_t x, int32_t y) {
  web.platform.mouseX = x;
  web.platform.mouseY = y;
  return Point{x, y};
}

}  // namespace

void mouseMove(WebPlayer& web, int32_t x, int32_t y) {
  const Point p = seen(web, x, y);
  // A held button press takes the move first, then an active pan drag, and only otherwise a plain
  // move.
  if (web.pressing) {
    dragButtonPress(web.player, p);
  } else if (web.pan.active) {
    movePanDrag(web.player, web.pan, p);
  } else {
    onWindowMouseMove(web.player, p);
  }
  showCursor(web);
}

int32_t mouseDown(WebPlayer& web, int32_t x, int32_t y) {
  const Point p = seen(web, x, y);
  int32_t held = PressNone;
  if (beginButtonPress(web.player, p)) {
    web.pressing = true;
    held = PressButton;
  } else if (!rectIsEmpty(web.player.zoomRect) && beginPanDrag(web.player, web.pan, p)) {
    held = PressPan;
  }
  showCursor(web);
  return held;
}

void mouseUp(WebPlayer& web, int32_t x, int32_t y) {
  const Point p = seen(web, x, y);
  if (web.pressing) {
    web.pressing = false;
    endButtonPress(web.player, p);
  } else if (web.pan.active) {
    endPanDrag(web.player, web.pan);
  }
  showCursor(web);
}

// Outside every window: the watch timer sees the mouse gone.
void mouseLeave(WebPlayer& web) { seen(web, -1, -1); }

val panOutline(WebPlayer& web) {
  const Rect& r = web.player.panFeedbackRect;
  if (rectIsEmpty(r)) return val::null();
  val box = val::object();
  box.set("x", r.xmin);
  box.set("y", r.ymin);
  box.set("width", r.xmax - r.xmin);
  box.set("height", r.ymax - r.ymin);
  return box;
}

val openMenu(WebPlayer& web, int32_t x, int32_t y) {
  const MenuLayout layout = popupMenuLayout(openPopupMenu(web.player, Point{x, y}));
  const auto states = menuItemStates(web.player);
  val items = val::array();
  for (int32_t i = 0; i < layout.count; ++i) {
    const MenuItem& entry = layout.items[i];
    val item = val::object();
    item.set("command", entry.command);
    item.set("text", std::string(entry.text));
    // The "not loaded" line is greyed in its menu for good.
    bool greyed = entry.command == CommandNotLoaded;
    bool checkable = false;
    bool checked = false;
    for (const MenuItemState& s : states) {
      if (s.command != entry.command) continue;
      greyed = s.greyed;
      checkable = s.checkable;
      checked = s.checked;
    }
    item.set("greyed", greyed);
    item.set("checkable", checkable);
    item.set("checked", checked);
    items.call<void>("push", item);
  }
  return items;
}

bool runMenuCommand(WebPlayer& web, int32_t command) { return runCommand(web.player, command); }

}  // namespace lmr
