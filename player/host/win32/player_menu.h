// The popup menu of a right click on the player's window: the menu the
// movie's state calls for, loaded from the library's resources, its items
// greyed and checked just before it shows.
#pragma once

#include <windows.h>

namespace lmr {

struct PluginInstance;

// Opens the menu at `point` (window pixels) and tracks it until the user
// picks an item (its command comes back as WM_COMMAND) or dismisses it.
void showPopupMenu(PluginInstance& record, POINT point);

// Greys and checks the items of `menu` for the player's state; items the
// menu lacks are passed over.
void updateMenuItems(PluginInstance& record, HMENU menu);

}  // namespace lmr
