// What the element's JavaScript sees of the module: the Player class with
// the web player's operations as its methods.
#include <emscripten/bind.h>

#include "player/host/script_natives.h"
#include "web/src/web_player.h"

namespace lmr {

// Registers the Player class when the module starts; the element's script constructs one with its
// own JavaScript object, which WebPlayer hands on to its platform as the host.
EMSCRIPTEN_BINDINGS(lumora_player) {
  // Each bound method is a free function or lambda whose first parameter is WebPlayer&, so embind
  // passes the calling instance there; the unary plus turns each capture-free lambda into the
  // plain function pointer embind takes, and the script methods reach only web.player.
  emscripten::class_<WebPlayer>("Player")
      .constructor<emscripten::val>()
      .function("setParameter", &setParameter)
      .function("fullPage", &setFullPage)
      .function("attach", &attach)
      .function("openStream", &openMovieStream)
      .function("writeReady", &writeReady)
      .function("write", &writeBlock)
      .function("closeStream", &closeMovieStream)
      .function("timer", &onTimer)
      .function("paint", &paint)
      .function("mouseMove", &mouseMove)
      .function("mouseDown", &mouseDown)
      .function("mouseUp", &mouseUp)
      .function("mouseLeave", &mouseLeave)
      .function("panOutline", &panOutline)
      .function("openMenu", &openMenu)
      .function("runCommand", &runMenuCommand)
      // The page script methods (script_natives.h).
      .function("isPlaying", +[](WebPlayer& web) { return scriptIsPlaying(web.player); })
      .function("play", +[](WebPlayer& web) { scriptPlay(web.player); })
      .function("stopPlay", +[](WebPlayer& web) { scriptStopPlay(web.player); })
      .function("totalFrames", +[](WebPlayer& web) { return scriptTotalFrames(web.player); })
      .function("currentFrame", +[](WebPlayer& web) { return scriptCurrentFrame(web.player); })
      .function("gotoFrame", +[](WebPlayer& web, int32_t frame) { scriptGotoFrame(web.player, frame); })
      .function("percentLoaded", +[](WebPlayer& web) { return scriptPercentLoaded(web.player); })
      .function("pan", +[](WebPlayer& web, int32_t x, int32_t y, int32_t mode) { scriptPan(web.player, x, y, mode); })
      .function("zoom", +[](WebPlayer& web, int32_t percent) { scriptZoom(web.player, percent); })
      .function("setZoomRect", +[](WebPlayer& web, int32_t left, int32_t top, int32_t right, int32_t bottom) {
        // The zoom rectangle arrives as four separate integers in the order left, top, right,
        // bottom.
        scriptSetZoomRect(web.player, left, top, right, bottom);
      });
}

}  // namespace lmr
