/*
 * Prints an embedded movie by rendering a frame into a temporary bitmap, sized from the print area
 * in device pixels, and stretching it over that area. When no frame can be rendered, the area is
 * only outlined. The window's offscreen is dropped first, so the window is repainted afterwards.
 */
#include "player/host/win32/plugin_print.h"

#include <windows.h>

#include "player/host/player_paint.h"
#include "player/host/print_size.h"
#include "player/host/win32/plugin_library.h"
#include "player/render/offscreen.h"

namespace lmr {
namespace {

void outline(HDC dc, int x, int y, int width, int height) {
  HGDIOBJ previousPen = SelectObject(dc, GetStockObject(BLACK_PEN));
  // The null brush leaves the inside unpainted, so only the black border shows; both previous
  // objects are selected back.
  HGDIOBJ previousBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  Rectangle(dc, x, y, x + width, y + height);
  SelectObject(dc, previousBrush);
  SelectObject(dc, previousPen);
}

}  // namespace

void printEmbedded(PluginInstance& record, NPEmbedPrint& print) {
  // Browsers hand the printer's context in the print record or, as most
  // did, in the window field of its place.
  HDC dc = static_cast<HDC>(print.platformPrint != nullptr ? print.platformPrint : print.window.window);
  if (dc == nullptr) return;
  const NPWindow& place = print.window;
  const int x = place.x;
  const int y = place.y;
  const int width = static_cast<int>(place.width);
  const int height = static_cast<int>(place.height);
  POINT corners[2] = {{x, y}, {x + width, y + height}};
  // The corners go to device pixels so that the bitmap's size follows the printer's resolution
  // rather than its logical units.
  LPtoDP(dc, corners, 2);
  // One bit and one plane means a monochrome printer, which gets a 1-bit bitmap instead of a
  // 24-bit one.
  const bool mono = GetDeviceCaps(dc, BITSPIXEL) == 1 && GetDeviceCaps(dc, PLANES) == 1;
  const PrintSize size = printBitmapSize(corners[1].x - corners[0].x, corners[1].y - corners[0].y, mono);

  Player& player = record.player;
  releasePlayerOffscreen(player);
  Offscreen bitmap;
  const bool made = size.width > 0 && createOffscreen(bitmap, mono ? 1 : 24, nullptr, size.width, size.height, true);
  if (made && renderForPrint(player, bitmap)) {
    const int previousMode = SetStretchBltMode(dc, COLORONCOLOR);
    StretchDIBits(dc, x, y, width, height, 0, 0, bitmap.width, bitmap.height, bitmap.bits,
                  reinterpret_cast<const BITMAPINFO*>(bitmap.header), DIB_RGB_COLORS, SRCCOPY);
    SetStretchBltMode(dc, previousMode);
  } else {
    outline(dc, x, y, width, height);
  }
  releaseBitmap(bitmap);
  // The window's offscreen went for the printout: it is drawn afresh.
  if (record.window != nullptr) InvalidateRect(record.window, nullptr, FALSE);
}

}  // namespace lmr
