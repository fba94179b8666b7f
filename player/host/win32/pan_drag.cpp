#include "player/host/win32/pan_drag.h"

#include "player/engine/geometry.h"
#include "player/host/view_transform.h"
#include "player/host/win32/plugin_library.h"

namespace lmr {
namespace {

void showChange(HDC dc, const FeedbackChange& change) {
  if (!change.changed) return;
  drawPanOutline(dc, change.erase);
  drawPanOutline(dc, change.draw);
}

}  // namespace

void drawPanOutline(HDC dc, const Rect& r) {
  if (rectIsEmpty(r)) return;
  HGDIOBJ previousPen = SelectObject(dc, GetStockObject(WHITE_PEN));
  HGDIOBJ previousBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  const int previousMode = SetROP2(dc, R2_XORPEN);
  Rectangle(dc, r.xmin, r.ymin, r.xmax, r.ymax);
  SetROP2(dc, previousMode);
  SelectObject(dc, previousBrush);
  SelectObject(dc, previousPen);
}

void dragToPan(PluginInstance& record, POINT start) {
  Player& player = record.player;
  PanDrag drag;
  if (!beginPanDrag(player, drag, Point{start.x, start.y})) return;
  HDC dc = GetDC(record.window);
  if (dc == nullptr) return;
  int32_t x = start.x;
  int32_t y = start.y;
  while (record.platform.pollMouse(x, y)) {
    const Rect before = player.zoomRect;
    const FeedbackChange change = movePanDrag(player, drag, Point{x, y});
    showChange(dc, change);
    // A view that followed the mouse was copied to the window over the
    // outline: it is drawn again on the new picture.
    if (!change.changed && !(before == player.zoomRect)) drawPanOutline(dc, player.panFeedbackRect);
  }
  const Rect outline = player.panFeedbackRect;
  const FeedbackChange change = endPanDrag(player, drag);
  // What of the outline is still on screen goes with the next paint, which
  // draws none now.
  if (change.changed && !rectIsEmpty(outline)) {
    RECT r{outline.xmin, outline.ymin, outline.xmax, outline.ymax};
    InvalidateRect(record.window, &r, FALSE);
  }
  ReleaseDC(record.window, dc);
}

}  // namespace lmr
