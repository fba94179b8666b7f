/*
 * Turns the player's menu choice into a Win32 popup: the player names a menu resource, the items
 * take the player's greyed and checked states, and the window receives the chosen command.
 */
#include "player/host/win32/player_menu.h"

#include "player/host/popup_menu.h"
#include "player/host/win32/plugin_library.h"

namespace lmr {

void updateMenuItems(PluginInstance& record, HMENU menu) {
  if (menu == nullptr) return;
  for (const MenuItemState& item : menuItemStates(record.player)) {
    const UINT id = static_cast<UINT>(item.command);
    EnableMenuItem(menu, id, MF_BYCOMMAND | (item.greyed ? MF_GRAYED : MF_ENABLED));
    if (item.checkable) CheckMenuItem(menu, id, MF_BYCOMMAND | (item.checked ? MF_CHECKED : MF_UNCHECKED));
  }
}

void showPopupMenu(PluginInstance& record, POINT point) {
  if (record.window == nullptr) return;
  const int32_t id = openPopupMenu(record.player, Point{point.x, point.y});
  HMENU menu = LoadMenuA(pluginLibrary().moduleHandle, MAKEINTRESOURCEA(id));
  if (menu == nullptr) return;
  // The resource's one popup holds the items; its own title never shows.
  HMENU popup = GetSubMenu(menu, 0);
  if (popup != nullptr) {
    updateMenuItems(record, popup);
    POINT screen = point;
    ClientToScreen(record.window, &screen);
    // Without TPM_RETURNCMD, the pick is posted to record.window as WM_COMMAND. The click's client
    // coordinates were made screen coordinates first, as this call needs.
    TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, 0, record.window, nullptr);
  }
  DestroyMenu(menu);
}

}  // namespace lmr
