// The player's platform in a web page: the page's clock, timers, its
// canvas and cursor, links, the status text and movie commands, all handed
// to the JavaScript object of the page's <lumora-movie> element (the
// "host"), which owns the canvas and the browser's timers. The browser has
// no polling of the mouse: the element feeds presses and moves as events,
// and the last position it saw answers cursorPosition.
#pragma once

#include <emscripten/val.h>

#include <cstddef>
#include <cstdint>

#include "player/host/player_platform.h"

namespace lmr {

struct WebPlatform : PlayerPlatform {
  emscripten::val host;  // the element's JavaScript side
  int32_t width = 0;     // the canvas in pixels; 0: none yet
  int32_t height = 0;
  int32_t mouseX = -1;  // the last position seen; outside once the mouse left
  int32_t mouseY = -1;
  uint8_t* rgba = nullptr;  // staging rows of RGBA for the canvas, owned
  size_t rgbaBytes = 0;

  explicit WebPlatform(emscripten::val element);
  ~WebPlatform() override;
  WebPlatform(const WebPlatform&) = delete;
  WebPlatform& operator=(const WebPlatform&) = delete;

  int32_t nowMillis() override;
  uint32_t smallestTimerPeriod() override;
  void beginTimerPeriod(uint32_t millis) override;
  void endTimerPeriod(uint32_t millis) override;
  void startTimer(int32_t id, int32_t millis) override;
  void stopTimer(int32_t id) override;
  bool clientSize(int32_t& w, int32_t& h) override;
  int32_t offscreenFormat() override;
  bool offscreenBottomUp() override;
  void invalidate(const Rect& pixels) override;
  void copyToWindow(const Offscreen& offscreen, const Rect& pixels) override;
  void setCursor(PlayerCursor cursor) override;
  void getUrl(const char* url, const char* target) override;
  void showStatus(const char* text) override;
  void movieCommand(const char* function, const char* command, const char* target) override;
  bool cursorPosition(int32_t& x, int32_t& y) override;
};

}  // namespace lmr
