// The popup menu: the menu and its item states for each movie state, the
// items of each menu, and what every command does.
#include "player/host/popup_menu.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "player/engine/geometry.h"
#include "player/host/embed_parameters.h"
#include "player/host/frame_clock.h"
#include "player/host/host_requests.h"
#include "player/host/tests/player_fixture.h"

namespace lmr {
namespace {

using test::Bytes;
using test::LoadedPlayer;

// Gives each command id a short name for the expected state strings; an id without a case prints
// as its number, so an unexpected command still shows up in a failing comparison.
std::string nameOf(int32_t command) {
  switch (command) {
    case CommandRewind: return "Rewind";
    case CommandHighQuality: return "HighQuality";
    case CommandZoomOut: return "ZoomOut";
    case CommandShowAll: return "ShowAll";
    case CommandPlay: return "Play";
    case CommandForward: return "Forward";
    case CommandBack: return "Back";
    case CommandLoop: return "Loop";
    default: return std::to_string(command);
  }
}

// "greyed: A B / checked: C D", in the order of the states.
std::string describeStates(Player& player) {
  // Each name is added with a leading space, so a list with no names comes out as "greyed: /
  // checked:", the form the playing-and-zoomed case expects.
  std::string greyed;
  std::string checked;
  for (const MenuItemState& s : menuItemStates(player)) {
    if (s.greyed) greyed += " " + nameOf(s.command);
    // An item counts as checked only when it is also checkable, so a set checked flag on any other
    // item is left out of the string.
    if (s.checkable && s.checked) checked += " " + nameOf(s.command);
  }
  return "greyed:" + greyed + " / checked:" + checked;
}

// One menu-state case: LoadedPlayer streams in `bytes` of `movie`, where SIZE_MAX means the whole
// file because the fixture clamps it to the file size. `setUp` then runs before the menu opens,
// and `states` is the expected describeStates text.
struct StateCase {
  const char* name;
  Bytes movie;
  size_t bytes;
  std::function<void(Player&)> setUp;
  int32_t menu;
  const char* states;
};

// The five-frame movie gives the full movie menu, and the one-frame movie gives the still menu.
// Cases with 0 or 12 bytes stop before the movie starts, so they get the not-loaded menu.
TEST(PopupMenu, MenuAndItemStatesFollowTheMovie) {
  const Bytes five = test::framesMovie(5);
  const Bytes still = test::framesMovie(1);
  const StateCase cases[] = {
      {"nothing arrived", five, 0, [](Player&) {}, MenuNotLoaded,
       "greyed: Play Loop Rewind Back Forward / checked:"},
      {"half a header", five, 12, [](Player&) {}, MenuNotLoaded,
       "greyed: Play Loop Rewind Back Forward / checked:"},
      {"the menu turned off", five, SIZE_MAX, [](Player& p) { applyParameter(p, "menu", "false"); }, MenuAboutOnly,
       "greyed: ZoomOut ShowAll Rewind Back / checked: Loop"},
      // A still picture starts at high quality; its menu has no Loop item.
      {"one frame", still, SIZE_MAX, [](Player&) {}, MenuStill,
       "greyed: ZoomOut ShowAll Play Loop Rewind Back / checked: HighQuality Loop"},
      {"stopped on frame 0", five, SIZE_MAX, [](Player&) {}, MenuMovie,
       "greyed: ZoomOut ShowAll Rewind Back / checked: Loop"},
      {"playing on frame 2, zoomed, high quality", five, SIZE_MAX,
       [](Player& p) {
         // The seek comes before play, so the movie plays from frame 2. The zoom rectangle is half
         // of the 11000 x 8000 frame, which makes Zoom Out and Show All available.
         p.stage.movie.seekFrame(2);
         play(p);
         p.zoomRect = Rect{0, 5500, 0, 4000};
         p.highQuality = true;
       },
       MenuMovie, "greyed: / checked: HighQuality Play Loop"},
      {"ended on the last frame without loop", five, SIZE_MAX,
       [](Player& p) {
         // With loop and automatic quality off, five ticks from frame 0 carry the movie to its
         // last frame. There Forward is greyed and neither Play nor HighQuality is checked.
         p.loop = false;
         p.autoQuality = false;
         play(p);
         for (int i = 0; i < 5; ++i) tick(p, false);
       },
       MenuMovie, "greyed: ZoomOut ShowAll Forward / checked:"},
  };
  for (const StateCase& c : cases) {
    LoadedPlayer p(c.movie, c.bytes);
    c.setUp(p.player);
    // Besides returning the menu id, opening the menu records the point in menuPointX and
    // menuPointY, which Zoom In later uses as the point to zoom about.
    EXPECT_EQ(openPopupMenu(p.player, Point{3, 4}), c.menu) << c.name;
    EXPECT_EQ(describeStates(p.player), c.states) << c.name;
    EXPECT_EQ(p.player.menuPointX, 3) << c.name;
    EXPECT_EQ(p.player.menuPointY, 4) << c.name;
  }
}

TEST(PopupMenu, EachMenuListsItsItemsInOrder) {
  struct Case {
    int32_t menu;
    std::vector<int32_t> commands;  // 0: separator
  };
  // Zero marks a separator. Menu id 120 is none of the known menus and yields an empty layout.
  const Case cases[] = {
      {MenuMovie,
       {CommandZoomIn, CommandZoomOut, CommandShowAll, 0, CommandHighQuality, 0, CommandPlay, CommandLoop, 0,
        CommandRewind, CommandForward, CommandBack, 0, CommandAbout}},
      {MenuStill, {CommandZoomIn, CommandZoomOut, CommandShowAll, 0, CommandHighQuality, 0, CommandAbout}},
      {MenuNotLoaded, {CommandNotLoaded, 0, CommandAbout}},
      {MenuAboutOnly, {CommandAbout}},
      {120, {}},
  };
  for (const Case& c : cases) {
    const MenuLayout layout = popupMenuLayout(c.menu);
    std::vector<int32_t> commands;
    for (int32_t i = 0; i < layout.count; ++i) commands.push_back(layout.items[i].command);
    EXPECT_EQ(commands, c.commands) << c.menu;
  }
  const MenuLayout movie = popupMenuLayout(MenuMovie);
  EXPECT_STREQ(movie.items[0].text, "Zoom In");
  // Index 13 is the last of the fourteen entries in the movie menu, separators included.
  EXPECT_STREQ(movie.items[13].text, "About Glintreel...");
  EXPECT_STREQ(popupMenuLayout(MenuNotLoaded).items[0].text, "Movie not loaded...");
}

struct CommandCase {
  const char* name;
  int32_t command;
  int32_t frame;
  bool stopped;
  std::vector<std::string> requests;
};

// Each command on a five-frame movie playing on frame 2.
TEST(PopupMenu, CommandsMoveAndStopTheMovie) {
  // Rewind, Forward and Back go from frame 2 to frames 0, 3 and 1 and stop there. Each runs the
  // target frame's actions, so its one request is that frame's mark. About leaves the movie
  // playing.
  const CommandCase cases[] = {
      {"Rewind", CommandRewind, 0, true, {test::markRequest(0)}},
      {"Forward", CommandForward, 3, true, {test::markRequest(3)}},
      {"Back", CommandBack, 1, true, {test::markRequest(1)}},
      {"Play while playing stops", CommandPlay, 2, true, {}},
      {"About", CommandAbout, 2, false, {"url \"" + std::string(PluginPageUrl) + "\" \"_top\""}},
  };
  for (const CommandCase& c : cases) {
    LoadedPlayer p(test::framesMovie(5, {test::markTag(0), test::markTag(1), test::markTag(2), test::markTag(3)}),
                   SIZE_MAX, 110, 80);
    p.player.stage.movie.seekFrame(2);
    // The action count is zeroed after the seek, and the requests are cleared after play, so the
    // requests compared are only those the command makes.
    p.player.stage.movie.actionCount = 0;
    play(p.player);
    p.platform.requests.clear();
    EXPECT_TRUE(runCommand(p.player, c.command)) << c.name;
    EXPECT_EQ(p.frame(), c.frame) << c.name;
    EXPECT_EQ(p.player.stopped, c.stopped) << c.name;
    EXPECT_EQ(p.platform.requests, c.requests) << c.name;
  }
}

// Play, Loop and HighQuality each flip a flag. HighQuality also turns automatic quality off, so
// the player no longer switches quality itself.
TEST(PopupMenu, PlayLoopAndHighQualityToggle) {
  LoadedPlayer p(test::framesMovie(5), SIZE_MAX, 110, 80);
  ASSERT_TRUE(p.player.stopped);
  runCommand(p.player, CommandPlay);
  EXPECT_FALSE(p.player.stopped);
  runCommand(p.player, CommandLoop);
  EXPECT_FALSE(p.player.loop);
  runCommand(p.player, CommandLoop);
  EXPECT_TRUE(p.player.loop);
  runCommand(p.player, CommandHighQuality);
  EXPECT_TRUE(p.player.highQuality);
  EXPECT_FALSE(p.player.autoQuality);
}

// Zoom In at the window's top-left corner zooms about that corner, kept
// inside the frame; Zoom Out and Show All are offered once zoomed.
TEST(PopupMenu, ZoomInAtACornerThenShowAll) {
  LoadedPlayer p(test::framesMovie(5), SIZE_MAX, 110, 80);
  EXPECT_EQ(openPopupMenu(p.player, Point{0, 0}), MenuMovie);
  ASSERT_TRUE(runCommand(p.player, CommandZoomIn));
  const Rect zoom = p.player.zoomRect;
  ASSERT_FALSE(rectIsEmpty(zoom));
  EXPECT_EQ(zoom.xmin, 0);
  EXPECT_EQ(zoom.ymin, 0);
  // Half of the 11000 x 8000 frame, widened to whole pixels.
  EXPECT_NEAR(zoom.xmax, 5500, 100);
  EXPECT_NEAR(zoom.ymax, 4000, 100);
  // Once zoomed, only Rewind and Back stay greyed, because the movie is stopped on frame 0 of
  // five.
  EXPECT_EQ(describeStates(p.player), "greyed: Rewind Back / checked: Loop");

  ASSERT_TRUE(runCommand(p.player, CommandZoomOut));
  EXPECT_TRUE(rectIsEmpty(p.player.zoomRect)) << "half the magnification of a 2x zoom shows all";
  // The test zooms in again so that Show All is checked on its own path back to the whole frame.
  runCommand(p.player, CommandZoomIn);
  ASSERT_TRUE(runCommand(p.player, CommandShowAll));
  EXPECT_TRUE(rectIsEmpty(p.player.zoomRect));
}

TEST(PopupMenu, OtherIdsAreNotThePlayers) {
  LoadedPlayer p(test::framesMovie(5));
  // The not-loaded item and ids that are not player commands are refused, and none of them makes a
  // link request.
  for (int32_t id : {CommandNotLoaded, 0, 20026, 12345, -1}) EXPECT_FALSE(runCommand(p.player, id)) << id;
  EXPECT_TRUE(p.platform.requests.empty());
}

}  // namespace
}  // namespace lmr
