// One <lumora-movie> element's player: the portable Player on the web
// platform, and the state of a press or pan drag the element feeds as
// events. The operations are what the element's JavaScript calls
// (bindings.cpp); each is the event-driven twin of the plug-in window's
// message handling, with the same results.
#pragma once

#include <emscripten/val.h>

#include <cstdint>
#include <string>

#include "player/host/player.h"
#include "player/host/view_transform.h"
#include "web/src/web_platform.h"

namespace lmr {

struct WebPlayer {
  // Declared first: the player reaches the page through it to its end.
  WebPlatform platform;
  Player player;
  bool pressing = false;  // a button of the movie is held
  PanDrag pan;            // a drag over a zoomed movie

  explicit WebPlayer(emscripten::val host);
};

// One attribute of the element, in the page's order (embed_parameters.h).
void setParameter(WebPlayer& web, const std::string& name, const std::string& value);

// The movie is the page itself, as a movie file opened in the browser:
// the plug-in's full-page mode, in which page parameters do not apply.
void setFullPage(WebPlayer& web);

// The canvas is width x height pixels (0: none). A playing movie plays on
// at the new size; the whole canvas is painted afresh.
void attach(WebPlayer& web, int32_t width, int32_t height);

// The movie file's stream (player_stream.h): opened once, fed with blocks
// as fetch delivers them, closed at its end, whole or not.
bool openMovieStream(WebPlayer& web, const std::string& url);
int32_t writeReady(WebPlayer& web);
// `bytes` is a Uint8Array; answers the bytes taken.
int32_t writeBlock(WebPlayer& web, const emscripten::val& bytes);
void closeMovieStream(WebPlayer& web);

// A timer the platform started has fired.
void onTimer(WebPlayer& web, int32_t id);

// The canvas needs the area (pixels) painted: it gets that and whatever
// was rendered but not copied yet.
void paint(WebPlayer& web, int32_t xmin, int32_t ymin, int32_t xmax, int32_t ymax);

// What a press of the primary button holds until its release.
constexpr int32_t PressNone = 0;
constexpr int32_t PressButton = 1;  // a button of the movie
constexpr int32_t PressPan = 2;     // a zoomed movie, dragged to pan

// The mouse over the canvas (pixels). A press on a button or over a zoomed
// movie takes the moves and the release until it ends; mouseDown answers
// which it holds. Leaving the canvas lets the button watch drop the
// highlight, as the plug-in's does.
void mouseMove(WebPlayer& web, int32_t x, int32_t y);
int32_t mouseDown(WebPlayer& web, int32_t x, int32_t y);
void mouseUp(WebPlayer& web, int32_t x, int32_t y);
void mouseLeave(WebPlayer& web);

// The pan drag's outline as {x, y, width, height} in pixels, or null.
emscripten::val panOutline(WebPlayer& web);

// A right click at (x, y): the menu the movie's state calls for, as an
// array of {command, text, greyed, checkable, checked} top to bottom
// (command 0: a separator), the states as they are right now.
emscripten::val openMenu(WebPlayer& web, int32_t x, int32_t y);
bool runMenuCommand(WebPlayer& web, int32_t command);

}  // namespace lmr
