#include "player/host/win32/win32_player_platform.h"

#include <mmsystem.h>

#include <cstddef>

#include "player/host/win32/device_text.h"
#include "player/host/win32/java_glue.h"
#include "player/host/win32/plugin_library.h"
#include "player/host/win32/screen_resources.h"
#include "player/render/offscreen.h"

namespace lmr {
namespace {

// Message ranges the mouse loops drop while a button is held, so the
// window does not see them again once the loop ends.
constexpr UINT FirstKeyMessage = 0x100;
constexpr UINT LastKeyMessage = 0x108;
constexpr UINT FirstMouseMessage = 0x200;
constexpr UINT LastMouseMessage = 0x209;
// How long a poll waits for input before the loop goes on, in ms: the
// loop steps frames between polls without spinning on the processor.
constexpr DWORD PollWaitMillis = 5;

// The library's own cursors; the system's stand in should one be missing.
HCURSOR loadCursor(int id, LPCSTR fallback) {
  HCURSOR cursor = LoadCursorA(pluginLibrary().moduleHandle, MAKEINTRESOURCEA(id));
  return cursor != nullptr ? cursor : LoadCursorA(nullptr, fallback);
}

}  // namespace

int32_t Win32PlayerPlatform::nowMillis() { return static_cast<int32_t>(timeGetTime() & 0x7FFFFFFF); }

uint32_t Win32PlayerPlatform::smallestTimerPeriod() {
  TIMECAPS caps{};
  if (timeGetDevCaps(&caps, sizeof caps) != TIMERR_NOERROR) return MinTimerPeriod;
  return caps.wPeriodMin;
}

void Win32PlayerPlatform::beginTimerPeriod(uint32_t millis) { timeBeginPeriod(millis); }

void Win32PlayerPlatform::endTimerPeriod(uint32_t millis) { timeEndPeriod(millis); }

void Win32PlayerPlatform::startTimer(int32_t id, int32_t millis) {
  if (window == nullptr) return;
  SetTimer(window, static_cast<UINT_PTR>(id), static_cast<UINT>(millis > 0 ? millis : 1), nullptr);
}

void Win32PlayerPlatform::stopTimer(int32_t id) {
  if (window != nullptr) KillTimer(window, static_cast<UINT_PTR>(id));
}

bool Win32PlayerPlatform::clientSize(int32_t& width, int32_t& height) {
  RECT client{};
  if (window == nullptr || !GetClientRect(window, &client)) return false;
  width = client.right - client.left;
  height = client.bottom - client.top;
  return true;
}

int32_t Win32PlayerPlatform::offscreenFormat() { return screenFormat().formatIndex; }

bool Win32PlayerPlatform::offscreenBottomUp() { return screenFormat().bottomUp; }

ColorTable* Win32PlayerPlatform::screenColorTable() { return lmr::screenColorTable(); }

void Win32PlayerPlatform::invalidate(const Rect& pixels) {
  if (window == nullptr) return;
  RECT area{pixels.xmin, pixels.ymin, pixels.xmax, pixels.ymax};
  InvalidateRect(window, &area, FALSE);
}

void copyOffscreenToDc(HDC dc, const Offscreen& offscreen, const RECT& pixels) {
  if (offscreen.bitmap == nullptr || pixels.left >= pixels.right || pixels.top >= pixels.bottom) return;
  HPALETTE palette = screenPalette();
  HPALETTE previousPalette = nullptr;
  if (palette != nullptr) {
    previousPalette = SelectPalette(dc, palette, FALSE);
    RealizePalette(dc);
  }
  HDC source = CreateCompatibleDC(dc);
  if (source != nullptr) {
    HGDIOBJ previousBitmap = SelectObject(source, static_cast<HBITMAP>(offscreen.bitmap));
    BitBlt(dc, pixels.left, pixels.top, pixels.right - pixels.left, pixels.bottom - pixels.top, source,
           pixels.left, pixels.top, SRCCOPY);
    SelectObject(source, previousBitmap);
    DeleteDC(source);
  }
  if (previousPalette != nullptr) SelectPalette(dc, previousPalette, TRUE);
}

void Win32PlayerPlatform::copyToWindow(const Offscreen& offscreen, const Rect& pixels) {
  if (window == nullptr) return;
  HDC dc = GetDC(window);
  if (dc == nullptr) return;
  copyOffscreenToDc(dc, offscreen, RECT{pixels.xmin, pixels.ymin, pixels.xmax, pixels.ymax});
  ReleaseDC(window, dc);
}

void Win32PlayerPlatform::setCursor(PlayerCursor cursor) {
  switch (cursor) {
    case CursorHand: SetCursor(loadCursor(PointingHandCursorId, MAKEINTRESOURCEA(32649))); return;  // hand
    case CursorPan: SetCursor(loadCursor(OpenHandCursorId, MAKEINTRESOURCEA(32646))); return;  // size all
    default: SetCursor(LoadCursorA(nullptr, MAKEINTRESOURCEA(32512))); return;              // the arrow
  }
}

// A player whose instance the browser destroyed asks the browser nothing.
void Win32PlayerPlatform::getUrl(const char* url, const char* target) {
  NPNetscapeFuncs* table = browserTableWith(offsetof(NPNetscapeFuncs, geturl));
  if (instance == nullptr || table == nullptr || table->geturl == nullptr || url == nullptr) return;
  table->geturl(instance, url, target);
}

void Win32PlayerPlatform::showStatus(const char* text) {
  NPNetscapeFuncs* table = browserTableWith(offsetof(NPNetscapeFuncs, status));
  if (instance == nullptr || table == nullptr || table->status == nullptr) return;
  table->status(instance, text);
}

// The version the browser's table announces; a browser without a table
// counts as the oldest.
int32_t Win32PlayerPlatform::browserMinorVersion() {
  NPNetscapeFuncs* table = pluginLibrary().browserTable;
  return table != nullptr ? static_cast<int32_t>(table->version & 0xFF) : 0;
}

void Win32PlayerPlatform::movieCommand(const char* function, const char* command, const char* target) {
  if (instance != nullptr) sendMovieCommand(instance, function, command, target);
}

bool Win32PlayerPlatform::cursorPosition(int32_t& x, int32_t& y) {
  POINT p{};
  if (window == nullptr || !GetCursorPos(&p) || !ScreenToClient(window, &p)) return false;
  x = p.x;
  y = p.y;
  return true;
}

bool Win32PlayerPlatform::pollMouse(int32_t& x, int32_t& y) {
  if (window == nullptr) return false;
  MsgWaitForMultipleObjects(0, nullptr, FALSE, PollWaitMillis, QS_INPUT);
  if (GetInputState()) {
    MSG message;
    while (PeekMessageA(&message, window, FirstKeyMessage, LastKeyMessage, PM_REMOVE)) {
    }
    while (PeekMessageA(&message, window, FirstMouseMessage, LastMouseMessage, PM_REMOVE)) {
    }
  }
  cursorPosition(x, y);
  // The primary button is the right one when the user swapped them.
  const int button = GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON;
  return (GetAsyncKeyState(button) & 0x8000) != 0;
}

// Texts may be drawn with the system's fonts when the page asks for them.
void Win32PlayerPlatform::renderDisplayList(DisplayList& list) { renderWithDeviceFonts(list); }

}  // namespace lmr
