/*
 * Implements the player's platform calls for a web page by forwarding timers, invalidation,
 * cursor, links, status and movie commands to named methods on the host JavaScript object, and by
 * answering size and cursor queries from fields the web player sets. Drawing stages the area as
 * RGBA bytes in a buffer owned here, grown with realloc and freed in the destructor, then hands
 * its address to the host's blit. Timer periods are no-ops, and the offscreen is 32-bit and
 * top-down.
 */
#include "web/src/web_platform.h"

#include <emscripten/emscripten.h>

#include <cstdlib>
#include <string>

#include "player/render/offscreen.h"
#include "web/src/rgba_rows.h"

namespace lmr {
namespace {

// The browser's timers fire at 4 ms at the finest once they repeat.
constexpr uint32_t BrowserTimerMillis = 4;

emscripten::val textOrNull(const char* text) {
  return text == nullptr ? emscripten::val::null() : emscripten::val(std::string(text));
}

}  // namespace

WebPlatform::WebPlatform(emscripten::val element) : host(std::move(element)) {}

WebPlatform::~WebPlatform() { std::free(rgba); }

int32_t WebPlatform::nowMillis() {
  // The page's high-resolution clock in milliseconds, truncated and masked to 31 bits so the
  // result is never negative; it wraps to 0 after about 24.8 days.
  return static_cast<int32_t>(static_cast<int64_t>(emscripten_get_now()) & 0x7FFFFFFF);
}

uint32_t WebPlatform::smallestTimerPeriod() { return BrowserTimerMillis; }

// The browser's timer resolution is its own to choose.
void WebPlatform::beginTimerPeriod(uint32_t) {}
void WebPlatform::endTimerPeriod(uint32_t) {}

void WebPlatform::startTimer(int32_t id, int32_t millis) { host.call<void>("startTimer", id, millis); }

void WebPlatform::stopTimer(int32_t id) { host.call<void>("stopTimer", id); }

bool WebPlatform::clientSize(int32_t& w, int32_t& h) {
  w = width;
  h = height;
  return width > 0 && height > 0;
}

int32_t WebPlatform::offscreenFormat() { return Format32; }

bool WebPlatform::offscreenBottomUp() { return false; }

void WebPlatform::invalidate(const Rect& pixels) {
  host.call<void>("invalidate", pixels.xmin, pixels.ymin, pixels.xmax, pixels.ymax);
}

// The area goes to the canvas as RGBA rows staged in the module's memory;
// when no staging memory can be had it waits for the next paint instead.
void WebPlatform::copyToWindow(const Offscreen& offscreen, const Rect& pixels) {
  if (offscreen.bits == nullptr || pixels.xmin >= pixels.xmax || pixels.ymin >= pixels.ymax) return;
  const int32_t w = pixels.xmax - pixels.xmin;
  const int32_t h = pixels.ymax - pixels.ymin;
  const size_t bytes = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
  // The buffer only grows, so a smaller area reuses it; on a failed realloc the old buffer and
  // rgbaBytes stay as they were.
  if (bytes > rgbaBytes) {
    void* grown = std::realloc(rgba, bytes);
    if (grown == nullptr) {
      invalidate(pixels);
      return;
    }
    rgba = static_cast<uint8_t*>(grown);
    rgbaBytes = bytes;
  }
  copyRgbaRows(offscreen, pixels, rgba);
  // The host gets a byte address into module memory, which a later copyToWindow may move when it
  // regrows the buffer.
  host.call<void>("blit", reinterpret_cast<uintptr_t>(rgba), pixels.xmin, pixels.ymin, w, h);
}

void WebPlatform::setCursor(PlayerCursor cursor) { host.call<void>("setCursor", static_cast<int32_t>(cursor)); }

void WebPlatform::getUrl(const char* url, const char* target) {
  if (url == nullptr) return;
  host.call<void>("getUrl", std::string(url), textOrNull(target));
}

void WebPlatform::showStatus(const char* text) { host.call<void>("showStatus", textOrNull(text)); }

void WebPlatform::movieCommand(const char* function, const char* command, const char* target) {
  host.call<void>("movieCommand", textOrNull(function), textOrNull(command), textOrNull(target));
}

bool WebPlatform::cursorPosition(int32_t& x, int32_t& y) {
  x = mouseX;
  y = mouseY;
  return true;
}

}  // namespace lmr
