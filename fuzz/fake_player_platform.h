// The system and browser a fuzzed player runs against: a clock that moves
// only when the program says, window timers that are only recorded, a
// window of the program's size (or none), a mouse that plays a script, and
// browser calls that check what the player hands them. A browser call may
// run the page's script, which calls back into the plug-in (PageScript).
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "player/engine/geometry.h"
#include "player/engine/records.h"
#include "player/host/player_platform.h"
#include "player/render/offscreen.h"

namespace fuzz {

// A broken invariant is a finding: said on stderr, then libFuzzer sees the
// abort and keeps the input.
inline void Expect(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "fuzz_player: invariant broken: %s\n", what);
  std::abort();
}

// What a page does while the browser is inside one of the player's calls:
// its script runs, and may call the plug-in again.
struct PageScript {
  virtual ~PageScript() = default;
  virtual void Run() = 0;
};

constexpr int32_t MaxPollScript = 8;

struct FakePlayerPlatform : lmr::PlayerPlatform {
  int32_t now = 0;       // milliseconds, 31 bits
  int32_t readCost = 0;  // what every reading of the clock costs: a frame's time
  uint32_t smallestPeriod = 1;
  int32_t periodsHeld = 0;  // timer resolutions raised and not yet given back
  bool timerRunning[3] = {};
  int32_t timerMillis[3] = {};

  bool attached = false;  // a window, which may have no pixels
  int32_t width = 0;
  int32_t height = 0;
  int32_t format = lmr::Format32;
  // The screen's colour table for palette formats; none: it cannot be had.
  lmr::ColorTable* screenTable = nullptr;
  bool bottomUp = false;
  int32_t minorVersion = lmr::MinorResolvesLinks;

  lmr::Point mouse{0, 0};
  bool cursorKnown = true;
  lmr::Point pollScript[MaxPollScript] = {};
  int32_t pollCount = 0;
  int32_t pollNext = 0;
  int32_t pollMillis = 0;

  PageScript* page = nullptr;
  bool trace = false;  // copies are listed on stderr

  // A new instance on the same system: no window, no timers, no script.
  void Reset() {
    for (int i = 0; i < 3; ++i) timerRunning[i] = false;
    attached = false;
    width = height = 0;
    pollCount = pollNext = 0;
  }

  void Advance(int32_t millis) {
    now = static_cast<int32_t>((static_cast<uint32_t>(now) + static_cast<uint32_t>(millis)) & 0x7FFFFFFFu);
  }

  int32_t nowMillis() override {
    const int32_t time = now;
    Advance(readCost);
    return time;
  }
  uint32_t smallestTimerPeriod() override { return smallestPeriod; }
  void beginTimerPeriod(uint32_t) override { ++periodsHeld; }
  void endTimerPeriod(uint32_t) override {
    Expect(periodsHeld > 0, "timer resolution given back more often than raised");
    --periodsHeld;
  }
  void startTimer(int32_t id, int32_t millis) override {
    Expect(id == lmr::TimerFrameClock || id == lmr::TimerButtonWatch, "unknown timer started");
    // Timers are the window's: without one nothing runs.
    if (!attached) return;
    timerRunning[id] = true;
    timerMillis[id] = millis;
  }
  void stopTimer(int32_t id) override {
    Expect(id == lmr::TimerFrameClock || id == lmr::TimerButtonWatch, "unknown timer stopped");
    timerRunning[id] = false;
  }

  bool clientSize(int32_t& w, int32_t& h) override {
    w = width;
    h = height;
    return attached;
  }
  int32_t offscreenFormat() override { return format; }
  bool offscreenBottomUp() override { return bottomUp; }
  lmr::ColorTable* screenColorTable() override { return screenTable; }
  void invalidate(const lmr::Rect&) override {}
  // A copy reaches only pixels both the offscreen and the window have; the
  // corners of the area are read, so a stale offscreen shows.
  void copyToWindow(const lmr::Offscreen& offscreen, const lmr::Rect& pixels) override {
    if (trace) {
      std::fprintf(stderr, "    copy %d..%d x %d..%d of %dx%d\n", pixels.xmin, pixels.xmax, pixels.ymin, pixels.ymax,
                   offscreen.width, offscreen.height);
    }
    Expect(attached, "copy to a window that is not there");
    Expect(offscreen.bits != nullptr, "copy from an offscreen without pixels");
    Expect(pixels.xmin >= 0 && pixels.ymin >= 0 && pixels.xmin < pixels.xmax && pixels.ymin < pixels.ymax,
           "copy of an empty or negative area");
    Expect(pixels.xmax <= offscreen.width && pixels.ymax <= offscreen.height, "copy from outside the offscreen");
    Expect(pixels.xmax <= width && pixels.ymax <= height, "copy to outside the window");
    const int32_t lastByte = (pixels.xmax * offscreen.bitsPerPixel - 1) / 8;
    volatile uint8_t sink = lmr::OffscreenRow(offscreen, pixels.ymin)[0];
    sink = lmr::OffscreenRow(offscreen, pixels.ymax - 1)[lastByte];
    (void)sink;
  }
  void setCursor(lmr::PlayerCursor cursor) override {
    Expect(cursor >= lmr::CursorArrow && cursor <= lmr::CursorPan, "unknown cursor");
  }

  void getUrl(const char* url, const char* target) override {
    Expect(url != nullptr && target != nullptr, "link request without a URL or a target");
    Expect(std::strlen(target) > 0, "link request with an empty target");
    (void)std::strlen(url);
    if (page != nullptr) page->Run();
  }
  void showStatus(const char* text) override {
    Expect(text == nullptr || std::strlen(text) > 0, "status line set to an empty text instead of cleared");
  }
  int32_t browserMinorVersion() override { return minorVersion; }
  void movieCommand(const char* function, const char* command, const char* target) override {
    Expect(minorVersion >= lmr::MinorResolvesLinks, "movie command sent to a browser that cannot take it");
    Expect(function != nullptr && command != nullptr && target != nullptr, "movie command with a missing part");
    const char* suffix = "_DoLMCommand";
    const size_t length = std::strlen(function);
    Expect(length >= std::strlen(suffix) && std::strcmp(function + length - std::strlen(suffix), suffix) == 0,
           "movie command to a function not named after the embed");
    (void)std::strlen(command);
    (void)std::strlen(target);
    if (page != nullptr) page->Run();
  }

  // Each poll takes the next scripted position with the button held; once
  // the script is used up the button is up where the mouse last was.
  // Without a window the button counts as up.
  bool pollMouse(int32_t& x, int32_t& y) override {
    Advance(pollMillis);
    const bool held = attached && pollNext < pollCount;
    if (held) mouse = pollScript[pollNext++];
    x = mouse.x;
    y = mouse.y;
    return held;
  }
  bool cursorPosition(int32_t& x, int32_t& y) override {
    x = mouse.x;
    y = mouse.y;
    return cursorKnown;
  }
};

}  // namespace fuzz
