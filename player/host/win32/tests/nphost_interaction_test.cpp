// NPLMR32 movies that play and react, run by nphost with real mouse input
// and real time: the frame clock plays to the end or loops, a button shows
// its link while hovered and opens it when clicked, the popup menu offers
// the items the movie's state calls for and its commands move, zoom and
// play the movie, and hostile movies end neither in a crash nor a hang.
#include <gtest/gtest.h>
#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "player/host/popup_menu.h"
#include "player/host/win32/tests/nphost_session.h"

namespace lmr {
namespace {

using hosttest::Bytes;
using hosttest::compileMovie;
using hosttest::Picture;

using hosttest::Blue;
using hosttest::Green;
using hosttest::rectShape;
using hosttest::Red;
using hosttest::Yellow;

// Three frames of 60 x 40 pixels, red, green and blue, at 20 frames a
// second; each frame's actions ask for the link "frameN", so the log
// shows every frame the clock reached.
Bytes threeFrameMovie() {
  return compileMovie("movie rect 0 60px 0 40px rate 20\n" + rectShape(1, "#ff0000", 0, 0, 60, 40) +
                      rectShape(2, "#00ff00", 0, 0, 60, 40) + rectShape(3, "#0000ff", 0, 0, 60, 40) +
                      "place 1 1\nactions { url \"frame0\" }\nframe\n"
                      "remove 1 1\nplace 2 1\nactions { url \"frame1\" }\nframe\n"
                      "remove 2 1\nplace 3 1\nactions { url \"frame2\" }\nframe\n");
}

// One button in the middle of 100 x 100 pixels: red idle, green hovered,
// blue pressed, opening `url` in a new window.
Bytes buttonMovie(const std::string& url, const std::string& version = "1") {
  return compileMovie("movie rect 0 100px 0 100px rate 12 version " + version + "\n" + rectShape(1, "#ff0000", 20, 20, 80, 80) +
                      rectShape(2, "#00ff00", 20, 20, 80, 80) + rectShape(3, "#0000ff", 20, 20, 80, 80) +
                      "button 10 { state idle 1 1; state hover 2 1; state pressed 3 1; state hit 1 1\n"
                      "  url \"" + url + "\" \"_blank\" }\n"
                      "place 10 1\nframe\n");
}

// The links the movie asked the browser for, in order.
std::vector<std::string> requestedLinks(const std::vector<std::string>& log) {
  std::vector<std::string> links;
  const std::string call = "NPN_GetURL 0 \"";
  for (const std::string& line : log) {
    if (line.compare(0, call.size(), call) != 0) continue;
    links.push_back(line.substr(call.size(), line.find('"', call.size()) - call.size()));
  }
  return links;
}

int countLines(const std::vector<std::string>& log, const std::string& line) {
  int n = 0;
  for (const std::string& l : log) n += l == line;
  return n;
}

bool endsWithShutdown(const std::vector<std::string>& log) {
  return !log.empty() && log.back() == "NP_Shutdown -> 0";
}

// The PopupMenu line nphost logs for menu `id`, its items from the
// player's own table, with the greyed and checked items given.
std::string menuLine(int32_t id, const std::vector<int32_t>& greyed, const std::vector<int32_t>& checked) {
  const auto has = [](const std::vector<int32_t>& list, int32_t c) {
    for (int32_t x : list) {
      if (x == c) return true;
    }
    return false;
  };
  std::string line = "PopupMenu 0";
  const MenuLayout layout = popupMenuLayout(id);
  for (int32_t i = 0; i < layout.count; ++i) {
    const MenuItem& item = layout.items[i];
    if (item.command == 0) {
      line += " separator";
      continue;
    }
    line += " " + std::to_string(item.command) + " \"" + item.text + "\"";
    if (has(greyed, item.command)) line += " greyed";
    if (has(checked, item.command)) line += " checked";
  }
  return line;
}

std::vector<std::string> menuLines(const std::vector<std::string>& log) {
  std::vector<std::string> menus;
  for (const std::string& line : log) {
    if (line.compare(0, 10, "PopupMenu ") == 0) menus.push_back(line);
  }
  return menus;
}

using PlayerInPage = hosttest::NphostFolder;

// Without loop the clock stops on the last frame; with it, the movie starts
// again from its first tag and frame 0's actions run again.
TEST_F(PlayerInPage, PlaysToItsEndOrLoops) {
  save("movie.lmr", threeFrameMovie());
  ASSERT_EQ(run("<embed src=movie.lmr width=60 height=40 loop=false>", "loaded 0\nwait 800\nshot 0 @end.bmp\n"), 0);
  EXPECT_EQ(requestedLinks(log()), (std::vector<std::string>{"frame0", "frame1", "frame2"}));
  EXPECT_EQ(picture("end.bmp").at(30, 20), Blue);

  ASSERT_EQ(run("<embed src=movie.lmr width=60 height=40>", "loaded 0\nwait 800\n"), 0);
  const std::vector<std::string> links = requestedLinks(log());
  ASSERT_GE(links.size(), 7u);
  for (size_t i = 0; i < links.size(); ++i) EXPECT_EQ(links[i], "frame" + std::to_string(i % 3)) << i;
}

// Hovering shows the link on the status line and the hovered look; held
// down the button shows its pressed look; a click opens the link once and
// hovers again; once the mouse has left the window the watch timer drops
// the highlight. The mouse starts beside the button, wherever an earlier
// test left it.
TEST_F(PlayerInPage, AButtonShowsItsLinkAndOpensItWhenClicked) {
  const std::string url = "http://www.lumora.example/next.html";
  save("movie.lmr", buttonMovie(url));
  ASSERT_EQ(run("<embed src=movie.lmr width=100 height=100 play=false>",
                "loaded 0\nmove 0 5 5\nwait 100\nshot 0 @idle.bmp\nmove 0 50 50\nwait 100\nshot 0 @hover.bmp\n"
                "hold 0 50 50 200 @held.bmp\nwait 100\nshot 0 @clicked.bmp\nmove 0 300 300\nwait 600\n"
                "shot 0 @left.bmp\n"),
            0);
  const std::vector<std::string> calls = log();
  EXPECT_GE(countLines(calls, "NPN_Status 0 \"" + url + "\""), 1);
  EXPECT_EQ(countLines(calls, "NPN_GetURL 0 \"" + url + "\" \"_blank\" -> 0"), 1);
  EXPECT_EQ(picture("idle.bmp").at(50, 50), Red);
  EXPECT_EQ(picture("hover.bmp").at(50, 50), Green);
  EXPECT_EQ(picture("held.bmp").at(50, 50), Blue);
  EXPECT_EQ(picture("clicked.bmp").at(50, 50), Green);
  EXPECT_EQ(picture("left.bmp").at(50, 50), Red);
  // Outside the button the background shows.
  EXPECT_EQ(picture("hover.bmp").at(5, 5), 0xFFFFFFu);
}

// Browsers below minor version 9 get relative links resolved against the
// movie's own URL; movie commands go nowhere while the page cannot be
// scripted.
TEST_F(PlayerInPage, LinksFollowTheBrowsersVersion) {
  CreateDirectoryA((folder + "sub").c_str(), nullptr);
  struct Case {
    const char* minor;
    std::string link;
    std::vector<std::string> requested;
  };
  const Case cases[] = {
      {"9", "next.html", {"next.html"}},
      {"8", "next.html", {"sub/next.html"}},
      {"8", "http://www.lumora.example/a.html", {"http://www.lumora.example/a.html"}},
      {"9", "LMCommand:play", {}},
      {"8", "lmcommand:play", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.minor) + " " + c.link);
    save("sub\\movie.lmr", buttonMovie(c.link));
    ASSERT_EQ(run("<embed src=sub/movie.lmr width=100 height=100 play=false>", "loaded 0\nclick 0 50 50\nwait 100\n",
                  {"--minor", c.minor}),
              0);
    EXPECT_EQ(requestedLinks(log()), c.requested);
  }
  DeleteFileA((folder + "sub\\movie.lmr").c_str());
  RemoveDirectoryA((folder + "sub").c_str());
}

// A movie newer than the player puts the update notice over the link. The
// mouse first goes beside the button: a move to where an earlier test left
// the cursor would bring the window no message at all.
TEST_F(PlayerInPage, ANewerMovieShowsTheUpdateNoticeInsteadOfTheLink) {
  const std::string url = "http://www.lumora.example/next.html";
  save("movie.lmr", buttonMovie(url, "2"));
  ASSERT_EQ(run("<embed src=movie.lmr width=100 height=100 play=false>",
                "loaded 0\nmove 0 5 5\nwait 50\nmove 0 50 50\nwait 100\n"),
            0);
  const std::vector<std::string> calls = log();
  std::vector<std::string> status;
  for (const std::string& line : calls) {
    if (line.compare(0, 11, "NPN_Status ") == 0) status.push_back(line);
  }
  ASSERT_FALSE(status.empty());
  EXPECT_EQ(status.back(), "NPN_Status 0 \"Visit http://www.lumora.example/ to update the Lumora plug-in.\"");
}

// The menu for each state of the movie, its items from the resources with
// the player's greyed and checked states.
TEST_F(PlayerInPage, EachMenuShowsItsItemsAndStates) {
  save("three.lmr", threeFrameMovie());
  save("still.lmr", compileMovie("movie rect 0 60px 0 40px\n" + rectShape(1, "#ff0000", 0, 0, 60, 40) +
                                 "place 1 1\nframe\n"));
  struct Case {
    const char* name;
    std::string page;
    std::string script;
    std::vector<std::string> options;
    std::vector<std::string> menus;
  };
  const std::vector<Case> cases = {
      {"before the header", "<embed src=three.lmr width=60 height=40>", "rclick 0 10 10 0\n",
       {"--rate", "4", "--chunk", "1"},
       {menuLine(MenuNotLoaded, {CommandNotLoaded}, {})}},
      {"menu off", "<embed src=three.lmr width=60 height=40 menu=false>", "loaded 0\nrclick 0 10 10 0\n", {},
       {menuLine(MenuAboutOnly, {}, {})}},
      {"one frame", "<embed src=still.lmr width=60 height=40 quality=high>", "loaded 0\nrclick 0 10 10 0\n", {},
       {menuLine(MenuStill, {CommandZoomOut, CommandShowAll}, {CommandHighQuality})}},
      {"three frames: held, loop off, played to the end, rewound, stepped",
       "<embed src=three.lmr width=60 height=40 play=false quality=low>",
       "loaded 0\nrclick 0 10 10 0\nrclick 0 10 10 20043\nrclick 0 10 10 20039\nwait 600\n"
       "rclick 0 10 10 20025\nrclick 0 10 10 20040\nrclick 0 10 10 0\n",
       {},
       {menuLine(MenuMovie, {CommandZoomOut, CommandShowAll, CommandRewind, CommandBack}, {CommandLoop}),
        menuLine(MenuMovie, {CommandZoomOut, CommandShowAll, CommandRewind, CommandBack}, {CommandLoop}),
        menuLine(MenuMovie, {CommandZoomOut, CommandShowAll, CommandRewind, CommandBack}, {}),
        // Stopped on the last frame after the end tag.
        menuLine(MenuMovie, {CommandZoomOut, CommandShowAll, CommandForward}, {}),
        menuLine(MenuMovie, {CommandZoomOut, CommandShowAll, CommandRewind, CommandBack}, {}),
        menuLine(MenuMovie, {CommandZoomOut, CommandShowAll}, {})}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(run(c.page, c.script, c.options), 0);
    EXPECT_EQ(menuLines(log()), c.menus);
  }
}

// Forward, Back and Rewind stop on the chosen frame; the movie stays held.
TEST_F(PlayerInPage, RewindForwardAndBackShowTheirFrame) {
  save("movie.lmr", threeFrameMovie());
  ASSERT_EQ(run("<embed src=movie.lmr width=60 height=40 play=false>",
                "loaded 0\nrclick 0 10 10 20040\nwait 100\nshot 0 @one.bmp\n"
                "rclick 0 10 10 20040\nwait 100\nshot 0 @two.bmp\n"
                "rclick 0 10 10 20041\nwait 100\nshot 0 @back.bmp\n"
                "rclick 0 10 10 20025\nwait 300\nshot 0 @rewound.bmp\n"),
            0);
  EXPECT_EQ(picture("one.bmp").at(30, 20), Green);
  EXPECT_EQ(picture("two.bmp").at(30, 20), Blue);
  EXPECT_EQ(picture("back.bmp").at(30, 20), Green);
  EXPECT_EQ(picture("rewound.bmp").at(30, 20), Red);
}

// Zoom In at the top-left corner fills the window with the top-left
// quarter; Show All brings back the whole movie, and the menu greys Zoom
// Out and Show All again.
TEST_F(PlayerInPage, ZoomInAtACornerThenShowAll) {
  save("movie.lmr", compileMovie("movie rect 0 100px 0 100px\n" + rectShape(1, "#ff0000", 0, 0, 50, 50) +
                                 rectShape(2, "#00ff00", 50, 0, 100, 50) + rectShape(3, "#0000ff", 0, 50, 50, 100) +
                                 rectShape(4, "#ffff00", 50, 50, 100, 100) +
                                 "place 1 1\nplace 2 2\nplace 3 3\nplace 4 4\nframe\n"));
  ASSERT_EQ(run("<embed src=movie.lmr width=100 height=100 quality=low>",
                "loaded 0\nrclick 0 0 0 20042\nwait 100\nshot 0 @zoomed.bmp\nrclick 0 50 50 0\n"
                "rclick 0 50 50 20034\nwait 100\nshot 0 @all.bmp\nrclick 0 50 50 0\n"),
            0);
  const Picture zoomed = picture("zoomed.bmp");
  for (const auto& p : {std::make_pair(5, 5), std::make_pair(95, 5), std::make_pair(5, 95), std::make_pair(95, 95)}) {
    EXPECT_EQ(zoomed.at(p.first, p.second), Red) << p.first << "," << p.second;
  }
  const Picture all = picture("all.bmp");
  EXPECT_EQ(all.at(25, 25), Red);
  EXPECT_EQ(all.at(75, 25), Green);
  EXPECT_EQ(all.at(25, 75), Blue);
  EXPECT_EQ(all.at(75, 75), Yellow);
  const std::string whole = menuLine(MenuStill, {CommandZoomOut, CommandShowAll}, {});
  const std::string zoomedIn = menuLine(MenuStill, {}, {});
  EXPECT_EQ(menuLines(log()), (std::vector<std::string>{whole, zoomedIn, zoomedIn, whole}));
}

// Movies that try to break the player: each plays, is hovered and clicked
// and ends normally within the host's time.
TEST_F(PlayerInPage, HostileMoviesNeitherCrashNorHang) {
  const std::string square = rectShape(1, "#ff0000", 20, 20, 80, 80);
  const std::string longUrl = "http://www.lumora.example/" + std::string(3000, 'a');
  const std::map<std::string, std::string> movies = {
      // A jump whose body is cut by its tag's end, then more tags.
      {"action list past its tag", square + "place 1 1\ntag 12 <81 05>\nframe\ntag 12 <83 40 00 41>\nframe\n"},
      {"huge jumps", square +
                         "button 10 { state idle+hover+pressed+hit 1 1; goto 65535 }\n"
                         "place 10 1\nactions { goto 65535 }\nframe\nactions { goto 40000; play }\nframe\n"},
      {"a button naming itself", square +
                                     "button 10 { state idle+hover+pressed+hit 1 1; state idle+hover+pressed+hit 10 2; next }\n"
                                     "place 10 1\nframe\nframe\n"},
      {"a link longer than the status line",
       square + "button 10 { state idle+hover+pressed+hit 1 1; url \"" + longUrl + "\" }\nplace 10 1\nframe\n"},
      {"frames that jump back and forth", square +
                                             "place 1 1\nactions { goto 1 }\nframe\nactions { goto 0; play }\nframe\n"},
  };
  for (const auto& movie : movies) {
    SCOPED_TRACE(movie.first);
    save("movie.lmr", compileMovie("movie rect 0 100px 0 100px rate 30\n" + movie.second));
    ASSERT_EQ(run("<embed src=movie.lmr width=100 height=100>",
                  "loaded 0\nwait 200\nmove 0 50 50\nwait 100\nclick 0 50 50\nwait 200\nrclick 0 50 50 20042\n"
                  "wait 100\nshot 0 @shot.bmp\n"),
              0);
    const std::vector<std::string> calls = log();
    EXPECT_TRUE(endsWithShutdown(calls));
    picture("shot.bmp");
    if (movie.first == "a link longer than the status line") {
      EXPECT_EQ(countLines(calls, "NPN_GetURL 0 \"" + longUrl + "\" \"_self\" -> 0"), 1);
    }
  }
}

}  // namespace
}  // namespace lmr
