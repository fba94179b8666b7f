// What the element's JavaScript sees of the module: the Player class with
// the web player's operations as its methods.
#include <emscripten/bind.h>

#include "web/src/web_player.h"

namespace lmr {

EMSCRIPTEN_BINDINGS(lumora_player) {
  emscripten::class_<WebPlayer>("Player")
      .constructor<emscripten::val>()
      .function("setParameter", &setParameter)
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
      .function("runCommand", &runMenuCommand);
}

}  // namespace lmr
