// The popup menu of a right click: which of the four menus the movie's
// state calls for, the items' greyed and checked states just before it
// shows, and the commands its items send back. The menus themselves are
// resources of the plug-in; their items are listed here too, so other
// players show the same menus and tests can check them.
#pragma once

#include <array>
#include <cstdint>

#include "player/engine/geometry.h"

namespace lmr {

struct Player;

// Menu ids: a movie of several frames, a movie of one frame, a movie not
// loaded yet, and a page that turned the menu off.
constexpr int32_t MenuMovie = 116;
constexpr int32_t MenuStill = 117;
constexpr int32_t MenuNotLoaded = 118;
constexpr int32_t MenuAboutOnly = 119;

// Command ids of the menu items.
constexpr int32_t CommandRewind = 20025;
constexpr int32_t CommandHighQuality = 20028;
constexpr int32_t CommandZoomOut = 20030;
constexpr int32_t CommandShowAll = 20034;
constexpr int32_t CommandPlay = 20039;
constexpr int32_t CommandForward = 20040;
constexpr int32_t CommandBack = 20041;
constexpr int32_t CommandZoomIn = 20042;
constexpr int32_t CommandLoop = 20043;
constexpr int32_t CommandAbout = 20044;
constexpr int32_t CommandNotLoaded = 20045;  // greyed in its menu; not a command

// One item of a menu; command 0 is a separator.
struct MenuItem {
  int32_t command;
  const char* text;
};

struct MenuLayout {
  const MenuItem* items = nullptr;
  int32_t count = 0;  // 0 for an unknown menu id
};

// The items of a menu, top to bottom.
MenuLayout popupMenuLayout(int32_t menuId);

// The menu for the movie's state: not loaded before its header arrived,
// only About when the page turned the menu off, else by the frame count.
int32_t popupMenuFor(Player& player);

// A right click at `pixels`: keeps the point for Zoom In and answers the
// menu to show.
int32_t openPopupMenu(Player& player, Point pixels);

// The state of an item just before the menu shows. `checkable` items get
// their check mark set or cleared; the others keep theirs.
struct MenuItemState {
  int32_t command = 0;
  bool greyed = false;
  bool checkable = false;
  bool checked = false;
};

// Every item whose state follows the movie (Zoom In, About and the "not
// loaded" line are left as they are). Items a menu lacks are not in it.
constexpr int32_t MenuStateCount = 8;
std::array<MenuItemState, MenuStateCount> menuItemStates(Player& player);

// Carries out a menu command; false for an id that is not the player's.
bool runCommand(Player& player, int32_t command);

}  // namespace lmr
