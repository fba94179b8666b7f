#include "player/host/win32/player_window.h"

#include "player/engine/display_list.h"
#include "player/engine/geometry.h"
#include "player/host/player_paint.h"
#include "player/host/win32/plugin_library.h"
#include "player/host/win32/screen_resources.h"

namespace lmr {
namespace {

void drawPanFeedback(HDC dc, const Rect& r) {
  if (rectIsEmpty(r)) return;
  HGDIOBJ previousPen = SelectObject(dc, GetStockObject(WHITE_PEN));
  HGDIOBJ previousBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  const int previousMode = SetROP2(dc, R2_XORPEN);
  Rectangle(dc, r.xmin, r.ymin, r.xmax, r.ymax);
  SetROP2(dc, previousMode);
  SelectObject(dc, previousBrush);
  SelectObject(dc, previousPen);
}

void fillBackground(HDC dc, const Rect& area, PackedColor background) {
  HBRUSH brush = CreateSolidBrush(RGB(packedRed(background), packedGreen(background), packedBlue(background)));
  if (brush == nullptr) return;
  RECT r{area.xmin, area.ymin, area.xmax, area.ymax};
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

// The player's own window procedure. Messages it does not handle go to the
// window's own procedure; the frame clock, mouse and menus join this
// switch as they are built.
LRESULT CALLBACK playerWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  PluginInstance* record = instanceForWindow(window);
  if (record == nullptr) return 0;
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      if (dc != nullptr) paintPlayer(*record, dc, paint.rcPaint);
      EndPaint(window, &paint);
      return 0;
    }
    case WM_QUERYNEWPALETTE: return onQueryNewPalette(window);
    case WM_PALETTECHANGED: return onPaletteChanged(window, reinterpret_cast<HWND>(wParam));
    default: break;
  }
  return CallWindowProcA(record->previousWindowProc, window, message, wParam, lParam);
}

}  // namespace

void ensureScreenOffscreen(PluginInstance& record) {
  if (record.window == nullptr) return;
  ensureOffscreen(record.player, screenColorTable());
}

void paintPlayer(PluginInstance& record, HDC dc, const RECT& clip) {
  Player& player = record.player;
  const Rect area{clip.left, clip.right, clip.top, clip.bottom};
  const FrameState state = prepareFrame(player, screenColorTable());
  const PaintPlan plan = planPaint(area, state, player.stage.offscreen);
  // What was rendered outside this paint's clip reaches the window with
  // the paint that follows; inside it, this paint shows it.
  Rect& pending = player.stage.list.pendingScreenArea;
  if (!rectIsEmpty(pending)) {
    if (pending.xmin < area.xmin || pending.xmax > area.xmax || pending.ymin < area.ymin ||
        pending.ymax > area.ymax) {
      record.platform.invalidate(pending);
    }
    rectSetEmpty(pending);
  }
  switch (plan.action) {
    case PaintAction::CopyOffscreen: {
      const Rect& a = plan.area;
      copyOffscreenToDc(dc, player.stage.offscreen, RECT{a.xmin, a.ymin, a.xmax, a.ymax});
      drawPanFeedback(dc, player.panFeedbackRect);
      break;
    }
    case PaintAction::FillBackground: fillBackground(dc, plan.area, player.stage.list.background); break;
    case PaintAction::Nothing: break;
  }
}

void setPlayerWindow(PluginInstance& record, HWND window) {
  Player& player = record.player;
  releasePlayerOffscreen(player);
  if (record.window != nullptr) {
    player.resumeOnWindow = !player.stopped;
    stop(player);
    SetWindowLongPtrA(record.window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(record.previousWindowProc));
    record.previousWindowProc = nullptr;
  }
  record.window = window;
  record.platform.window = window;
  if (window == nullptr) return;
  record.previousWindowProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&playerWindowProc)));
  if (player.resumeOnWindow) {
    player.resumeOnWindow = false;
    play(player);
  }
  // Drawn afresh at the next paint, at the window's size.
  InvalidateRect(window, nullptr, FALSE);
}

}  // namespace lmr
