// Hours of play leak nothing. A page left open plays for hours inside the
// browser's process, which pays for every byte the player keeps per frame,
// click or script call until it closes. Each sample movie and each movie
// of the fuzz corpus plays one simulated hour at its frame rate through
// the portable player (a clock that jumps from event to event, a window
// that only counts), under a seeded stream of mouse moves, presses, menu
// commands, script calls, paints and resizes. The heap in use (the
// player's, the block pools' chunks and libjpeg's: every allocation of the
// process) after the first minute must equal that at the end, both read
// with the player brought to the same state (LongPlay::settle); and at
// teardown every block pool gets all its blocks back and the heap is where
// it was before the player came.
//
// Natively only: it plays the source tree's files and reads the heap
// through the sanitizer's allocator (or the C library's).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's allocator counts every block the process holds; GCC ships
// no header for it.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

#include "player/engine/block_pool.h"
#include "player/engine/display_list.h"
#include "player/engine/geometry.h"
#include "player/engine/tests/movie_files.h"
#include "player/host/frame_clock.h"
#include "player/host/mouse_events.h"
#include "player/host/player.h"
#include "player/host/player_paint.h"
#include "player/host/player_platform.h"
#include "player/host/player_stream.h"
#include "player/host/popup_menu.h"
#include "player/host/script_natives.h"
#include "player/host/view_transform.h"
#include "player/render/offscreen.h"

namespace lmr::test {

// Test names and failures show a movie by its name, not its bytes.
void PrintTo(const MovieFile& movie, std::ostream* out) { *out << movie.name; }

namespace {

size_t HeapInUse() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#else
  return mallinfo2().uordblks;
#endif
}

constexpr int32_t PlayMillis = 60 * 60 * 1000;
constexpr int32_t FirstMinuteMillis = 60 * 1000;
// Input comes every InputMillis; the window is small, so an hour of
// frames renders in seconds even under the sanitizers.
constexpr int32_t InputMillis = 100;
constexpr int32_t WindowWidth = 40;
constexpr int32_t WindowHeight = 30;
constexpr int32_t StreamBlockBytes = 4096;

// A seeded generator, the same on every system.
struct Random {
  uint32_t state;
  uint32_t next() {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  }
  int32_t below(int32_t n) { return static_cast<int32_t>(next() % static_cast<uint32_t>(n)); }
};

// The window and the browser, keeping nothing that grows: timers are a
// flag and a period each, copies and requests are only counted.
struct LongPlayPlatform : PlayerPlatform {
  int32_t now = 0;
  int32_t width = WindowWidth;
  int32_t height = WindowHeight;
  std::array<bool, 3> timerRunning{};
  std::array<int32_t, 3> timerMillis{};
  int32_t periodsHeld = 0;
  Point mouse{0, 0};
  bool buttonHeld = false;
  long copies = 0;
  long requests = 0;

  int32_t nowMillis() override { return now; }
  uint32_t smallestTimerPeriod() override { return 1; }
  void beginTimerPeriod(uint32_t) override { ++periodsHeld; }
  void endTimerPeriod(uint32_t) override { --periodsHeld; }
  void startTimer(int32_t id, int32_t millis) override {
    timerRunning[static_cast<size_t>(id)] = true;
    timerMillis[static_cast<size_t>(id)] = millis > 0 ? millis : 1;
  }
  void stopTimer(int32_t id) override { timerRunning[static_cast<size_t>(id)] = false; }
  bool clientSize(int32_t& w, int32_t& h) override {
    w = width;
    h = height;
    return true;
  }
  int32_t offscreenFormat() override { return Format32; }
  bool offscreenBottomUp() override { return false; }
  void invalidate(const Rect&) override {}
  void copyToWindow(const Offscreen&, const Rect&) override { ++copies; }
  void setCursor(PlayerCursor) override {}
  void getUrl(const char*, const char*) override { ++requests; }
  void showStatus(const char*) override { ++requests; }
  void movieCommand(const char*, const char*, const char*) override { ++requests; }
  bool pollMouse(int32_t& x, int32_t& y) override {
    x = mouse.x;
    y = mouse.y;
    return false;
  }
  bool cursorPosition(int32_t& x, int32_t& y) override {
    x = mouse.x;
    y = mouse.y;
    return true;
  }
};

// One hour of one movie: frames on timer 1, the button watch on timer 2,
// and one input every InputMillis.
class LongPlay {
 public:
  // `file` outlives the play.
  LongPlay(const std::vector<uint8_t>& file, uint32_t seed) : file_(file), random_{seed} {}

  void start() {
    player_ = std::make_unique<Player>(platform_);
    openStream(*player_, &file_, "movie.lmr");
    for (size_t at = 0; at < file_.size(); at += StreamBlockBytes) {
      const size_t left = file_.size() - at;
      const int32_t length = static_cast<int32_t>(left < StreamBlockBytes ? left : StreamBlockBytes);
      writeStream(*player_, &file_, file_.data() + at, length);
    }
    closeStream(*player_, &file_);
  }

  // Plays until `until` (ms of simulated time).
  void playUntil(int32_t until) {
    while (platform_.now < until) {
      int32_t next = nextInput_;
      const bool frameDue = platform_.timerRunning[TimerFrameClock];
      const int32_t frameAt = lastFrame_ + platform_.timerMillis[TimerFrameClock];
      if (frameDue && frameAt < next) next = frameAt;
      const bool watchDue = platform_.timerRunning[TimerButtonWatch];
      const int32_t watchAt = lastWatch_ + platform_.timerMillis[TimerButtonWatch];
      if (watchDue && watchAt < next) next = watchAt;
      if (next < platform_.now) next = platform_.now;
      platform_.now = next;
      if (frameDue && next == frameAt) {
        lastFrame_ = next;
        tick(*player_, false);
      } else if (watchDue && next == watchAt) {
        lastWatch_ = next;
        onTrackTimer(*player_);
      } else {
        nextInput_ = next + InputMillis;
        if (!platform_.timerRunning[TimerFrameClock]) lastFrame_ = next;
        if (!platform_.timerRunning[TimerButtonWatch]) lastWatch_ = next;
        input();
      }
    }
  }

  // NPP_Destroy: the clock stops and the player goes.
  void destroy() {
    stop(*player_);
    player_.reset();
  }

  // Brings the player to the same state wherever the input left it, so
  // that two readings of the heap compare like with like: the window at
  // its first size, the whole movie shown at high quality, frame 0 drawn,
  // the clock running.
  void settle() {
    Player& p = *player_;
    platform_.width = WindowWidth;
    platform_.height = WindowHeight;
    onWindowSized(p);
    releasePlayerOffscreen(p);
    showAll(p);
    if (!p.highQuality) toggleQuality(p);
    gotoFrame(p, 0);
    paint();
    play(p);
  }

  const LongPlayPlatform& platform() const { return platform_; }
  const Player& player() const { return *player_; }

 private:
  Point randomPoint() {
    // Now and then outside the window, where a captured mouse reports.
    if (random_.below(16) == 0) return Point{random_.below(3 * WindowWidth) - WindowWidth, -random_.below(40) - 1};
    return Point{random_.below(platform_.width), random_.below(platform_.height)};
  }

  void paint() {
    const FrameState state = prepareFrame(*player_, nullptr);
    const PaintPlan plan = planPaint(Rect{0, platform_.width, 0, platform_.height}, state, player_->stage.offscreen);
    rectSetEmpty(player_->stage.list.pendingScreenArea);
    if (plan.action == PaintAction::CopyOffscreen) platform_.copyToWindow(player_->stage.offscreen, plan.area);
  }

  // A press as the window's events bring it: down, moves while held, up;
  // on a zoomed movie away from buttons it drags the view.
  void press() {
    Player& p = *player_;
    const Point down = randomPoint();
    platform_.mouse = down;
    if (beginButtonPress(p, down)) {
      const Point held = randomPoint();
      dragButtonPress(p, held);
      const Point up = random_.below(2) ? down : held;
      platform_.mouse = up;
      endButtonPress(p, up);
      return;
    }
    PanDrag drag;
    if (rectIsEmpty(p.zoomRect) || !beginPanDrag(p, drag, down)) return;
    platform_.now += static_cast<int32_t>(PanRestMillis);
    movePanDrag(p, drag, randomPoint());
    endPanDrag(p, drag);
  }

  // A right click and, most times, one of the menu's enabled items.
  void menu() {
    Player& p = *player_;
    const int32_t id = openPopupMenu(p, randomPoint());
    const MenuLayout layout = popupMenuLayout(id);
    const auto states = menuItemStates(p);
    if (layout.count == 0 || random_.below(4) == 0) return;
    const MenuItem& item = layout.items[random_.below(layout.count)];
    if (item.command == 0 || item.command == CommandNotLoaded || item.command == CommandAbout) return;
    for (const MenuItemState& s : states) {
      if (s.command == item.command && s.greyed) return;
    }
    runCommand(p, item.command);
  }

  void script() {
    Player& p = *player_;
    const int32_t frames = scriptTotalFrames(p);
    switch (random_.below(10)) {
      case 0: scriptPlay(p); break;
      case 1: scriptStopPlay(p); break;
      case 2: scriptGotoFrame(p, random_.below(frames + 2)); break;
      case 3: scriptZoom(p, random_.below(3) == 0 ? 0 : 25 + random_.below(250)); break;
      case 4: scriptPan(p, random_.below(81) - 40, random_.below(81) - 40, random_.below(2)); break;
      case 5: {
        const Rect& f = p.stage.movie.frameRect;
        const int32_t w = f.xmax - f.xmin > 0 ? f.xmax - f.xmin : 1, h = f.ymax - f.ymin > 0 ? f.ymax - f.ymin : 1;
        const int32_t left = f.xmin + random_.below(w), top = f.ymin + random_.below(h);
        scriptSetZoomRect(p, left, top, left + 1 + random_.below(w), top + 1 + random_.below(h));
        break;
      }
      case 6: scriptIsPlaying(p); break;
      case 7: scriptCurrentFrame(p); break;
      case 8: scriptPercentLoaded(p); break;
      default: scriptPlay(p); break;
    }
  }

  // The window changed size, as a page's layout or the user makes it.
  void resize() {
    platform_.width = WindowWidth / 2 + random_.below(WindowWidth);
    platform_.height = WindowHeight / 2 + random_.below(WindowHeight);
    onWindowSized(*player_);
    releasePlayerOffscreen(*player_);
  }

  void input() {
    const int32_t what = random_.below(100);
    if (what < 50) {
      platform_.mouse = randomPoint();
      onWindowMouseMove(*player_, platform_.mouse);
    } else if (what < 62) {
      press();
    } else if (what < 72) {
      menu();
    } else if (what < 90) {
      script();
    } else if (what < 99) {
      paint();
    } else {
      resize();
    }
  }

  const std::vector<uint8_t>& file_;
  Random random_;
  LongPlayPlatform platform_;
  std::unique_ptr<Player> player_;
  int32_t lastFrame_ = 0;
  int32_t lastWatch_ = 0;
  int32_t nextInput_ = 0;
};

// The corpus holds some movies more than once, under other control bytes
// (which only the renderer's tests read): each is played once.
std::vector<MovieFile> LongPlayMovies() {
  std::vector<MovieFile> movies = SampleMovieFiles();
  for (MovieFile& m : CorpusMovieFiles()) {
    const bool known = std::any_of(movies.begin(), movies.end(), [&](const MovieFile& k) { return k.bytes == m.bytes; });
    if (!known) movies.push_back(std::move(m));
  }
  return movies;
}

class LongPlayTest : public testing::TestWithParam<MovieFile> {};

TEST_P(LongPlayTest, AnHourLeaksNothing) {
  const MovieFile& movie = GetParam();
  // Whatever the process makes once and keeps (the renderer's shared
  // tables) is made before the heap is first read.
  {
    LongPlay warmUp(movie.bytes, 1);
    warmUp.start();
    warmUp.playUntil(2000);
    warmUp.destroy();
  }
  const size_t before = HeapInUse();
  const long droppedBefore = poolBlocksDroppedAtDestroy();
  LongPlay play(movie.bytes, 20261213);
  play.start();
  play.playUntil(FirstMinuteMillis);
  play.settle();
  const size_t afterFirstMinute = HeapInUse();
  for (int32_t minute = 2; minute <= 60; ++minute) {
    play.playUntil(minute * FirstMinuteMillis);
    if (std::getenv("LMR_LONG_PLAY_MINUTES") != nullptr) {
      play.settle();
      const DisplayList& list = play.player().stage.list;
      std::printf("minute %d: %zu bytes; blocks in use: objects %u, fills %u, edges %u, characters %u\n", minute,
                  HeapInUse(), list.objectPool.blocksInUse, list.fillPool.blocksInUse, list.edgePool.blocksInUse,
                  play.player().stage.movie.characterPool.blocksInUse);
    }
  }
  play.settle();
  const size_t atEnd = HeapInUse();
  play.destroy();
  const size_t afterTeardown = HeapInUse();
  EXPECT_EQ(atEnd, afterFirstMinute) << "the heap in use grew over the hour";
  EXPECT_EQ(poolBlocksDroppedAtDestroy(), droppedBefore) << "blocks still in use when their pools went";
  EXPECT_EQ(afterTeardown, before) << "the heap not given back at teardown";
  EXPECT_EQ(play.platform().periodsHeld, 0) << "the timer resolution kept";
  std::printf("%s: %ld copies to the window, %ld requests; heap %zu bytes after a minute, %zu after the hour\n",
              movie.name.c_str(), play.platform().copies, play.platform().requests, afterFirstMinute, atEnd);
}

std::string MovieName(const testing::TestParamInfo<MovieFile>& info) {
  std::string name;
  for (char c : info.param.name) name += (std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
  return name;
}

INSTANTIATE_TEST_SUITE_P(Movies, LongPlayTest, testing::ValuesIn(LongPlayMovies()), MovieName);

}  // namespace
}  // namespace lmr::test
