// Buttons under the mouse: hover, press, drag-off and release, the status
// line, the watch timer, overlapping and depth-0 buttons, and the two
// press drivers (polling and events) giving the same results.
#include "player/host/mouse_events.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "player/host/button_tracking.h"
#include "player/host/frame_clock.h"
#include "player/host/host_requests.h"
#include "player/host/tests/button_fixture.h"

namespace lmr {
namespace {

using test::ButtonPlayer;
using test::Inside;
using test::Outside;

// One open-URL action with target "_blank". Hovering shows its URL on the status line, and a
// completed click requests it with that target.
const std::vector<enc::Action> kLink = {enc::openUrlAction("http://site/next.html", "_blank")};
const std::string kLinkStatus = "status \"http://site/next.html\"";
const std::string kLinkRequest = "url \"http://site/next.html\" \"_blank\"";

// The drawn flag serves as a marker. An object that keeps drawn == 1 across a state change was
// kept, not removed and placed anew.
TEST(MouseEvents, HoverSwapsOnlyTheChildrenWhoseStatesDiffer) {
  ButtonPlayer p(test::buttonMovie(kLink));
  ASSERT_NE(p.button(), nullptr);
  EXPECT_EQ(p.buttonState(), BtnIdle);
  ASSERT_NE(p.object(test::IdleLook, 6), nullptr);
  DisplayObject* always = p.object(test::EveryLook, 7);
  ASSERT_NE(always, nullptr);
  // Marks the objects that must stay placed: a new object starts undrawn.
  always->drawn = 1;

  // Entering the button swaps the depth-6 idle look for the active look. The depth-7 child shown
  // in every state is left alone.
  onMouseMove(p.player, Inside);
  EXPECT_EQ(p.buttonState(), BtnHover);
  EXPECT_EQ(p.object(test::IdleLook, 6), nullptr);
  DisplayObject* active = p.object(test::ActiveLook, 6);
  ASSERT_NE(active, nullptr);
  active->drawn = 1;
  EXPECT_FALSE(p.platform.copies.empty()) << "the change is drawn at once";

  // Hover and pressed share the depth-6 look, so pressing must keep the same object, still marked
  // drawn.
  ASSERT_TRUE(beginButtonPress(p.player, Inside));
  EXPECT_EQ(p.buttonState(), BtnPressed);
  ASSERT_EQ(p.object(test::ActiveLook, 6), active);
  EXPECT_EQ(active->drawn, 1) << "pressing re-placed the hover child";
  EXPECT_EQ(always->drawn, 1);

  // Releasing outside returns to idle. Only the depth-6 child is swapped back, and the every-state
  // child stays the same marked object.
  endButtonPress(p.player, Outside);
  EXPECT_EQ(p.buttonState(), BtnIdle);
  EXPECT_NE(p.object(test::IdleLook, 6), nullptr);
  EXPECT_EQ(p.object(test::ActiveLook, 6), nullptr);
  EXPECT_EQ(p.object(test::EveryLook, 7), always);
  EXPECT_EQ(always->drawn, 1) << "the child of every state was re-placed";
}

// The first move outside already clears the status line, though nothing was tracked. Each move
// inside repeats the link status.
TEST(MouseEvents, HoverShowsTheLinkOnTheStatusLineAndLeavingClearsIt) {
  ButtonPlayer p(test::buttonMovie(kLink));
  onMouseMove(p.player, Outside);
  onMouseMove(p.player, Inside);
  onMouseMove(p.player, Inside);
  onMouseMove(p.player, Outside);
  // The watch timer starts once for each move inside, with id 2 and 250 ms.
  EXPECT_EQ(p.platform.requests, (std::vector<std::string>{"status none", kLinkStatus, kLinkStatus, "status none"}));
  // The watch runs while a button is tracked.
  EXPECT_EQ(p.platform.timerCalls(TimerButtonWatch), (std::vector<std::string>{"start 2 250", "start 2 250"}));
  // Leaving resets both the tracked button and its key, so nothing stays tracked.
  EXPECT_EQ(p.list().trackedButton, nullptr);
  EXPECT_EQ(p.list().trackedKey, 0u);
}

// The update notice stands over the button's link for newer movies.
TEST(MouseEvents, ANewerMovieShowsTheUpdateNoticeOverTheLink) {
  // The link status comes first. Only version 2 adds the notice after it.
  for (uint8_t version : {1, 2}) {
    enc::MovieHeader header;
    header.version = version;
    header.frameCount = 3;
    test::Bytes tags = test::join({test::buttonShapes(), test::standardButton(test::TheButton, kLink),
                                   test::placeTag(test::TheButton, 5), test::frameTag(), test::endTag()});
    ButtonPlayer p(test::movieOf(tags, header));
    onWindowMouseMove(p.player, Inside);
    std::vector<std::string> expected{kLinkStatus};
    if (version > 1) expected.push_back("status \"" + std::string(UpdateNotice) + "\"");
    EXPECT_EQ(p.platform.requests, expected) << int{version};
  }
}

// One mouse gesture as positions: where the button goes down, where it
// is while held, where it comes up.
struct Gesture {
  const char* name;
  Point down;
  std::vector<Point> held;
  Point up;
  bool hit;
  std::vector<std::string> requests;
  uint16_t finalState;
};

// A click ends hovered, because the cursor is still over the button, so the status is shown again
// after the request. Dragging off and releasing requests nothing, while dragging back before
// release does. A press beside the button does nothing at all.
const Gesture kGestures[] = {
    {"click", Inside, {Inside}, Inside, true, {kLinkStatus, kLinkRequest, kLinkStatus}, BtnHover},
    {"drag off and release", Inside, {Inside, Outside}, Outside, true, {kLinkStatus, "status none"}, BtnIdle},
    {"drag off and back", Inside, {Outside, Inside}, Inside, true, {kLinkStatus, kLinkRequest, kLinkStatus},
     BtnHover},
    {"press beside the button", Outside, {Inside}, Inside, false, {}, BtnIdle},
};

TEST(MouseEvents, PollingAndEventDriversGiveTheSameResults) {
  for (const Gesture& g : kGestures) {
    ButtonPlayer polled(test::buttonMovie(kLink));
    // The polled driver reads `held` as button-down positions, one per poll. Once the script runs
    // out, the next poll reports the button up at `up`.
    polled.platform.mouseScript = g.held;
    polled.platform.mouseX = g.up.x;
    polled.platform.mouseY = g.up.y;
    EXPECT_EQ(onMousePress(polled.player, g.down), g.hit) << g.name;
    EXPECT_EQ(polled.platform.requests, g.requests) << g.name;
    EXPECT_EQ(polled.buttonState(), g.finalState) << g.name;

    ButtonPlayer evented(test::buttonMovie(kLink));
    // The event driver replays the same gesture as explicit begin, drag and end calls.
    const bool hit = beginButtonPress(evented.player, g.down);
    EXPECT_EQ(hit, g.hit) << g.name;
    // A press that missed never began tracking, so there is nothing to drag or end.
    if (hit) {
      for (Point q : g.held) dragButtonPress(evented.player, q);
      endButtonPress(evented.player, g.up);
    }
    EXPECT_EQ(evented.platform.requests, polled.platform.requests) << g.name;
    EXPECT_EQ(evented.buttonState(), polled.buttonState()) << g.name;
    // The timer call logs must match too, so both drivers start and stop the same timers in the
    // same order.
    EXPECT_EQ(evented.platform.calls, polled.platform.calls) << g.name;
  }
}

// While pressed, moving off the button shows the hover look, not idle, and the tracked state
// follows. Releasing there sends no URL request.
TEST(MouseEvents, DraggedOffTheButtonLooksHoveredAndReleasingRunsNothing) {
  ButtonPlayer p(test::buttonMovie(kLink));
  ASSERT_TRUE(beginButtonPress(p.player, Inside));
  dragButtonPress(p.player, Outside);
  EXPECT_EQ(p.buttonState(), BtnHover);
  EXPECT_EQ(p.list().trackedState, BtnHover);
  endButtonPress(p.player, Outside);
  EXPECT_EQ(p.buttonState(), BtnIdle);
  EXPECT_EQ(p.platform.requests, (std::vector<std::string>{kLinkStatus, "status none"}));
}

// The movie plays on at its own rate while a button is held.
TEST(MouseEvents, AHeldButtonLetsTheMovieStepWhenAFrameIsDue) {
  ButtonPlayer p(test::buttonMovie({}, 5, 6));
  // play leaves nextFrameTime at 0, so the first drag steps at once. Later drags step only after
  // the 83 ms frame interval has passed.
  p.platform.now = 1000;
  play(p.player);
  ASSERT_TRUE(beginButtonPress(p.player, Inside));
  dragButtonPress(p.player, Inside);
  EXPECT_EQ(p.frame(), 1);
  dragButtonPress(p.player, Inside);
  EXPECT_EQ(p.frame(), 1) << "a frame before its time";
  p.platform.now += 83;
  dragButtonPress(p.player, Inside);
  EXPECT_EQ(p.frame(), 2);
  // Stepping frames leaves the held button pressed.
  EXPECT_EQ(p.buttonState(), BtnPressed);
}

// The front-most button wins: the larger depth, or on equal depths the one placed later. A button
// at depth 0 is never found.
TEST(MouseEvents, TheFrontMostButtonIsFoundAndDepthZeroNever) {
  struct Case {
    const char* name;
    uint16_t first;   // depth of the button placed first
    uint16_t second;  // depth of the one placed after it
    int expected;     // 1 or 2: which is found; 0: none
  };
  const Case cases[] = {
      {"deeper placed first", 5, 3, 1},
      {"deeper placed last", 3, 5, 2},
      {"equal depths: the one placed last", 4, 4, 2},
      {"depth 0 never reacts", 0, 0, 0},
  };
  for (const Case& c : cases) {
    test::Bytes frame0 = test::join({test::buttonShapes(), test::standardButton(30, {}), test::standardButton(31, {}),
                                     test::placeTag(30, c.first), test::placeTag(31, c.second)});
    ButtonPlayer p(test::framesMovie(2, {frame0}));
    DisplayObject* first = p.object(30, c.first);
    DisplayObject* second = p.object(31, c.second);
    ASSERT_NE(first, nullptr) << c.name;
    ASSERT_NE(second, nullptr) << c.name;
    DisplayObject* expected = c.expected == 1 ? first : c.expected == 2 ? second : nullptr;
    EXPECT_EQ(findButtonAt(p.list(), Inside), expected) << c.name;
    EXPECT_EQ(findButtonAt(p.list(), Outside), nullptr) << c.name;
    // Only for depth 0 must a press fail to begin; in the other cases the press result is not
    // checked.
    EXPECT_FALSE(c.expected == 0 && beginButtonPress(p.player, Inside)) << c.name;
  }
}

// The hit test reads the same with antialiasing off, the default, and on after toggleQuality.
// Points 11,11 and 29,29 hit, while 8,20, 20,32, negative points and an x of INT32_MAX miss.
TEST(MouseEvents, HitTestsFollowTheViewWithAndWithoutAntialiasing) {
  for (bool high : {false, true}) {
    ButtonPlayer p(test::buttonMovie(kLink));
    if (high) toggleQuality(p.player);
    ASSERT_EQ(p.list().antialias, high);
    struct Probe {
      Point at;
      bool hit;
    };
    for (const Probe& probe : {Probe{{11, 11}, true}, Probe{{29, 29}, true}, Probe{{8, 20}, false},
                               Probe{{20, 32}, false}, Probe{{-5, -5}, false}, Probe{{INT32_MAX, 3}, false}}) {
      EXPECT_EQ(hitTestButton(p.list(), *p.button(), probe.at), probe.hit)
          << high << " " << probe.at.x << "," << probe.at.y;
    }
  }
}

TEST(MouseEvents, TheWatchDropsTheHighlightOnlyWhenTheCursorLeftTheWindow) {
  struct Case {
    const char* name;
    Point cursor;
    bool known;
    bool tracked;
  };
  // The window's far corner at exactly width,height still counts as inside. A cursor position the
  // platform cannot report keeps the highlight.
  const Case cases[] = {
      {"inside", {50, 50}, true, true},
      {"on the far edge", {test::WindowWidth, test::WindowHeight}, true, true},
      {"left of the window", {-1, 10}, true, false},
      {"below the window", {10, test::WindowHeight + 1}, true, false},
      {"cursor unknown", {-1, -1}, false, true},
  };
  for (const Case& c : cases) {
    ButtonPlayer p(test::buttonMovie(kLink));
    onMouseMove(p.player, Inside);
    p.platform.calls.clear();
    p.platform.mouseX = c.cursor.x;
    p.platform.mouseY = c.cursor.y;
    p.platform.cursorKnown = c.known;
    onTrackTimer(p.player);
    EXPECT_EQ(p.list().trackedButton != nullptr, c.tracked) << c.name;
    EXPECT_EQ(p.buttonState(), c.tracked ? BtnHover : BtnIdle) << c.name;
    // When the highlight is dropped, the status text is emptied as well.
    EXPECT_EQ(p.list().statusText[0] != 0, c.tracked) << c.name;
    // The next watch finds no button and stops itself.
    onTrackTimer(p.player);
    // While a button is still tracked, the second watch makes no timer calls. Once tracking was
    // dropped, it records "stop 2".
    EXPECT_EQ(p.platform.calls, c.tracked ? std::vector<std::string>{} : std::vector<std::string>{"stop 2"})
        << c.name;
  }
}

TEST(MouseEvents, AResizeRestartsTheWatchOnlyWhileAButtonIsTracked) {
  ButtonPlayer p(test::buttonMovie(kLink));
  onWindowSized(p.player);
  EXPECT_TRUE(p.platform.timerCalls(TimerButtonWatch).empty());
  onMouseMove(p.player, Inside);
  p.platform.calls.clear();
  // A resize with a tracked button starts timer 2 again at 250 ms. Without one, it touches no
  // watch timer.
  onWindowSized(p.player);
  EXPECT_EQ(p.platform.timerCalls(TimerButtonWatch), std::vector<std::string>{"start 2 250"});
}

TEST(MouseEvents, TheCursorShowsWhatAPressWouldDo) {
  ButtonPlayer p(test::buttonMovie(kLink));
  EXPECT_EQ(movieCursor(p.player), CursorArrow);
  // A zoomed view turns the arrow into the pan cursor. Hovering a button then shows the hand,
  // which wins over pan.
  p.player.zoomRect = Rect{0, 5000, 0, 4000};
  EXPECT_EQ(movieCursor(p.player), CursorPan);
  onMouseMove(p.player, Inside);
  EXPECT_EQ(movieCursor(p.player), CursorHand);
}

// Tracking survives a rewind by key: the rebuilt button is tracked again.
TEST(MouseEvents, TheTrackedButtonSurvivesARewind) {
  ButtonPlayer p(test::buttonMovie(kLink, 5, 3));
  onMouseMove(p.player, Inside);
  play(p.player);
  // Three ticks bring the movie back to frame 0, so the button in view is a new object. The
  // tracked pointer must then equal that new object, still hovered.
  for (int i = 0; i < 3; ++i) tick(p.player, false);
  ASSERT_EQ(p.frame(), 0);
  ASSERT_NE(p.button(), nullptr);
  EXPECT_EQ(p.list().trackedButton, p.button());
  EXPECT_EQ(p.buttonState(), BtnHover);
}

// A status text holds 511 characters; the link itself goes whole.
TEST(MouseEvents, ALinkLongerThanTheStatusTextIsCutThereAndRequestedWhole) {
  const std::string url = "http://site/" + std::string(1000, 'x');
  ButtonPlayer p(test::buttonMovie({enc::openUrlAction(url, "")}));
  onMouseMove(p.player, Inside);
  // The status text keeps StatusTextBytes - 1 characters, leaving room for its terminator.
  EXPECT_EQ(std::string(p.list().statusText), url.substr(0, StatusTextBytes - 1));
  ASSERT_TRUE(beginButtonPress(p.player, Inside));
  endButtonPress(p.player, Inside);
  // The URL is requested at its full length, and its empty target becomes "_self".
  EXPECT_NE(std::find(p.platform.requests.begin(), p.platform.requests.end(), "url \"" + url + "\" \"_self\""),
            p.platform.requests.end());
}

}  // namespace
}  // namespace lmr
