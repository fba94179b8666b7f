#include "player/host/win32/player_window.h"

#include "player/engine/display_list.h"
#include "player/engine/geometry.h"
#include "player/host/frame_clock.h"
#include "player/host/mouse_events.h"
#include "player/host/player_paint.h"
#include "player/host/popup_menu.h"
#include "player/host/win32/pan_drag.h"
#include "player/host/win32/player_menu.h"
#include "player/host/win32/plugin_library.h"
#include "player/host/win32/screen_resources.h"

namespace lmr {
namespace {

// The menu's command ids lie in this range; others go to the window.
constexpr WORD FirstCommand = 20025;
constexpr WORD LastCommand = 20044;

void fillBackground(HDC dc, const Rect& area, PackedColor background) {
  HBRUSH brush = CreateSolidBrush(RGB(packedRed(background), packedGreen(background), packedBlue(background)));
  if (brush == nullptr) return;
  RECT r{area.xmin, area.ymin, area.xmax, area.ymax};
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

// The mouse point of a message: client pixels as unsigned words.
Point messagePoint(LPARAM lParam) {
  return Point{static_cast<int32_t>(LOWORD(lParam)), static_cast<int32_t>(HIWORD(lParam))};
}

// A player that let go of the window while handling the message (the
// browser destroyed the instance inside it) has no procedure to pass to.
LRESULT passOn(PluginInstance& record, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (record.previousWindowProc == nullptr) return DefWindowProcA(window, message, wParam, lParam);
  return CallWindowProcA(record.previousWindowProc, window, message, wParam, lParam);
}

// The player's own window procedure: painting, the frame clock and the
// button watch, the mouse, the cursor, the popup menu and its commands,
// palette changes. Everything else goes to the window's own procedure.
LRESULT CALLBACK playerWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Clicks, timers and menu commands may reach the browser.
  PluginCall call;
  PluginInstance* record = instanceForWindow(window);
  if (record == nullptr) return 0;
  Player& player = record->player;
  switch (message) {
    case WM_SIZE: {
      const LRESULT result = passOn(*record, window, message, wParam, lParam);
      onWindowSized(player);
      releasePlayerOffscreen(player);
      return result;
    }
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      if (dc != nullptr) paintPlayer(*record, dc, paint.rcPaint);
      EndPaint(window, &paint);
      return passOn(*record, window, message, wParam, lParam);
    }
    case WM_ERASEBKGND: return 0;  // paint covers every pixel
    case WM_SETCURSOR:
      if (LOWORD(lParam) == HTCLIENT) {
        const PlayerCursor cursor = movieCursor(player);
        if (cursor != CursorArrow) {
          record->platform.setCursor(cursor);
          return 1;
        }
      }
      return passOn(*record, window, message, wParam, lParam);
    case WM_COMMAND: {
      const WORD id = LOWORD(wParam);
      if (id >= FirstCommand && id <= LastCommand && runCommand(player, id)) return 0;
      return passOn(*record, window, message, wParam, lParam);
    }
    case WM_TIMER:
      if (wParam == static_cast<WPARAM>(TimerFrameClock)) {
        tick(player, false);
        return 0;
      }
      if (wParam == static_cast<WPARAM>(TimerButtonWatch)) {
        onTrackTimer(player);
        return 0;
      }
      return passOn(*record, window, message, wParam, lParam);
    case WM_MENUSELECT:
      if ((HIWORD(wParam) & MF_POPUP) != 0 && lParam != 0) {
        updateMenuItems(*record, GetSubMenu(reinterpret_cast<HMENU>(lParam), LOWORD(wParam)));
      }
      return passOn(*record, window, message, wParam, lParam);
    case WM_MOUSEMOVE: onWindowMouseMove(player, messagePoint(lParam)); return 0;
    case WM_LBUTTONDOWN: {
      const Point p = messagePoint(lParam);
      if (!onMousePress(player, p) && !rectIsEmpty(player.zoomRect)) dragToPan(*record, POINT{p.x, p.y});
      return 0;
    }
    case WM_LBUTTONUP: return 0;  // the press loop saw the release
    case WM_RBUTTONDOWN: {
      const Point p = messagePoint(lParam);
      showPopupMenu(*record, POINT{p.x, p.y});
      return 0;
    }
    case WM_QUERYNEWPALETTE: return onQueryNewPalette(window);
    case WM_PALETTECHANGED: return onPaletteChanged(window, reinterpret_cast<HWND>(wParam));
    default: return passOn(*record, window, message, wParam, lParam);
  }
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
      drawPanOutline(dc, player.panFeedbackRect);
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
    record.platform.stopTimer(TimerButtonWatch);
    SetWindowLongPtrA(record.window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(record.previousWindowProc));
    record.previousWindowProc = nullptr;
  }
  record.window = window;
  record.platform.window = window;
  if (window == nullptr) return;
  record.previousWindowProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&playerWindowProc)));
  // A movie that was playing plays on; one that started before it had a
  // window gets its clock now.
  const bool playing = player.resumeOnWindow || !player.stopped;
  player.resumeOnWindow = false;
  if (playing) play(player);
  // Drawn afresh at the next paint, at the window's size.
  InvalidateRect(window, nullptr, FALSE);
}

}  // namespace lmr
