/*
 * Picks which of the four popup menus the movie's state calls for, lists each menu's items, works
 * out the greyed and checked marks just before the menu shows, and carries out the command an item
 * sends back. openPopupMenu stores the click point in the player, and runCommand reads it back for
 * Zoom In, so the menu must be opened for a click before its command runs. All menu tables are
 * static arrays, so a returned layout stays valid for the whole program.
 */
#include "player/host/popup_menu.h"

#include "player/engine/movie.h"
#include "player/host/frame_clock.h"
#include "player/host/host_requests.h"
#include "player/host/player.h"
#include "player/host/view_transform.h"

namespace lmr {
namespace {

constexpr MenuItem Separator{0, ""};
constexpr MenuItem ZoomIn{CommandZoomIn, "Zoom In"};
constexpr MenuItem ZoomOut{CommandZoomOut, "Zoom Out"};
constexpr MenuItem ShowAll{CommandShowAll, "Show All"};
constexpr MenuItem HighQuality{CommandHighQuality, "High Quality"};
constexpr MenuItem About{CommandAbout, "About Glintreel..."};

// Separators carry command 0, so a host can tell them from items without comparing text.
constexpr MenuItem MovieItems[] = {ZoomIn,      ZoomOut,
                                   ShowAll,     Separator,
                                   HighQuality, Separator,
                                   {CommandPlay, "Play"},
                                   {CommandLoop, "Loop"},
                                   Separator,   {CommandRewind, "Rewind"},
                                   {CommandForward, "Forward"},
                                   {CommandBack, "Back"},
                                   Separator,   About};
constexpr MenuItem StillItems[] = {ZoomIn, ZoomOut, ShowAll, Separator, HighQuality, Separator, About};
constexpr MenuItem NotLoadedItems[] = {{CommandNotLoaded, "Movie not loaded..."}, Separator, About};
constexpr MenuItem AboutItems[] = {About};

// N is deduced from the array itself, so a layout's count always matches its table.
template <int32_t N>
MenuLayout layoutOf(const MenuItem (&items)[N]) {
  return MenuLayout{items, N};
}

// Zoom is 16.16: below 1 magnifies.
constexpr Fixed ZoomInFactor = 0x8000;
// In 16.16, 0x8000 is 0.5 and 0x20000 is 2.0: Zoom In halves the visible area and Zoom Out doubles
// it.
constexpr Fixed ZoomOutFactor = 0x20000;

}  // namespace

MenuLayout popupMenuLayout(int32_t menuId) {
  switch (menuId) {
    case MenuMovie: return layoutOf(MovieItems);
    case MenuStill: return layoutOf(StillItems);
    case MenuNotLoaded: return layoutOf(NotLoadedItems);
    case MenuAboutOnly: return layoutOf(AboutItems);
    // An unknown id gives null items and a count of 0.
    default: return MenuLayout{};
  }
}

int32_t popupMenuFor(Player& player) {
  Movie& movie = player.stage.movie;
  // The header check comes first, so a movie whose header is not in shows the "not loaded" menu
  // even when the page turned the menu off.
  if (!movie.readHeader()) return MenuNotLoaded;
  if (!player.menuEnabled) return MenuAboutOnly;
  return movie.frameCount > 1 ? MenuMovie : MenuStill;
}

int32_t openPopupMenu(Player& player, Point pixels) {
  player.menuPointX = pixels.x;
  player.menuPointY = pixels.y;
  return popupMenuFor(player);
}

std::array<MenuItemState, MenuStateCount> menuItemStates(Player& player) {
  Movie& movie = player.stage.movie;
  const bool header = movie.readHeader() != 0;
  const bool zoomed = !rectIsEmpty(player.zoomRect);
  const bool animated = header && movie.frameCount > 1;
  // Rewind and Back are greyed on frame 0 and whenever currentFrame is below it.
  const bool pastFirst = header && movie.currentFrame > 0;
  // A movie with no header yet leaves the zoom items as they are.
  const bool wholeMovie = header && !zoomed;
  return {{
      {CommandHighQuality, false, true, player.highQuality},
      {CommandZoomOut, wholeMovie, false, false},
      {CommandShowAll, wholeMovie, false, false},
      {CommandPlay, !animated, true, !player.stopped},
      {CommandLoop, !animated, true, header && player.loop},
      {CommandRewind, !pastFirst, false, false},
      {CommandBack, !pastFirst, false, false},
      {CommandForward, !header || movie.ended, false, false},
  }};
}

bool runCommand(Player& player, int32_t command) {
  Movie& movie = player.stage.movie;
  switch (command) {
    case CommandZoomIn: {
      // The point comes from the last openPopupMenu call; the other zoom command passes no point.
      const Point at{player.menuPointX, player.menuPointY};
      zoomBy(player, ZoomInFactor, &at);
      return true;
    }
    case CommandZoomOut: zoomBy(player, ZoomOutFactor, nullptr); return true;
    case CommandShowAll: showAll(player); return true;
    case CommandHighQuality: toggleQuality(player); return true;
    case CommandPlay:
      if (player.stopped) {
        play(player);
      } else {
        stop(player);
      }
      return true;
    case CommandLoop: player.loop = !player.loop; return true;
    case CommandRewind: gotoFrame(player, 0); return true;
    // Forward and Back pass the frame one past or one before the current one without checking it;
    // menuItemStates greys them at the ends of the movie.
    case CommandForward: gotoFrame(player, movie.currentFrame + 1); return true;
    case CommandBack: gotoFrame(player, movie.currentFrame - 1); return true;
    case CommandAbout: requestUrl(player, PluginPageUrl, PluginPageTarget); return true;
    default: return false;
  }
}

}  // namespace lmr
