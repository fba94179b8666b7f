// The player's platform on Win32: the multimedia timer's clock and
// resolution, window timers and painting on the plug-in's window, the
// cursor, the mouse while a button is held, and requests through the
// browser's function table; movie commands go to the page's script
// through the embed's Java object.
#pragma once

#include <windows.h>

#include "player/host/npapi/np_tables.h"
#include "player/host/player_platform.h"

namespace lmr {

struct Win32PlayerPlatform : PlayerPlatform {
  HWND window = nullptr;  // the attached window, or none
  NPP instance = nullptr;  // passed back to the browser with its requests

  int32_t nowMillis() override;
  uint32_t smallestTimerPeriod() override;
  void beginTimerPeriod(uint32_t millis) override;
  void endTimerPeriod(uint32_t millis) override;
  void startTimer(int32_t id, int32_t millis) override;
  void stopTimer(int32_t id) override;
  bool clientSize(int32_t& width, int32_t& height) override;
  int32_t offscreenFormat() override;
  bool offscreenBottomUp() override;
  ColorTable* screenColorTable() override;
  void invalidate(const Rect& pixels) override;
  void copyToWindow(const Offscreen& offscreen, const Rect& pixels) override;
  void setCursor(PlayerCursor cursor) override;
  void getUrl(const char* url, const char* target) override;
  void showStatus(const char* text) override;
  int32_t browserMinorVersion() override;
  void movieCommand(const char* function, const char* command, const char* target) override;
  bool pollMouse(int32_t& x, int32_t& y) override;
  bool cursorPosition(int32_t& x, int32_t& y) override;
  void renderDisplayList(DisplayList& list) override;
};

// The cursors of the library's resources: the open hand over a zoomed
// movie, the pointing hand over a button.
constexpr int OpenHandCursorId = 102;
constexpr int PointingHandCursorId = 103;

// Copies `pixels` (window pixels, inside the offscreen) of the offscreen
// to the same place of a window's device context, with the screen's
// palette selected when there is one.
void copyOffscreenToDc(HDC dc, const Offscreen& offscreen, const RECT& pixels);

}  // namespace lmr
