// Drives the portable player the way browsers, viewers and page scripts do:
// a movie plus a program of operations, each taken from the input. The
// plug-in calls are made as the plug-in's entries make them (an instance
// slot that holds a player or nothing; calls on an empty slot are refused
// and change nothing), the window's messages as its window procedure
// handles them (timers, paint, size, mouse, menu) or as the web element's
// events do (press, move and release one at a time), and the page's
// script calls the natives, also from inside a call the player made to
// the browser. After every step the invariants are checked: the nesting
// of actions is back at 0, the offscreen is the window's size or there is
// none, the list draws into no bitmap but it, and a destroyed instance has
// given back its timers and the timer resolution. LeakSanitizer sees
// every allocation freed when the input ends.
//
// Input: [0..1] program length P (little-endian, cut to what there is),
// P program bytes, then the movie file. Each operation is one byte (bit 7:
// instance 0 or 1; the rest modulo OpCount) and the argument bytes listed
// at its case below.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <new>
#include <string>

#include "fake_player_platform.h"
#include "player/engine/chunk_memory.h"
#include "player/engine/display_list.h"
#include "player/engine/geometry.h"
#include "player/host/embed_parameters.h"
#include "player/host/frame_clock.h"
#include "player/host/mouse_events.h"
#include "player/host/player.h"
#include "player/host/player_paint.h"
#include "player/host/player_stream.h"
#include "player/host/popup_menu.h"
#include "player/host/print_size.h"
#include "player/host/script_natives.h"
#include "player/host/view_transform.h"
#include "player/render/offscreen.h"
#include "player_program.h"
#include "shared_color_tables.h"

namespace {

using fuzz::Expect;
using fuzz::Program;

// Bounds per input, so one execution stays short whatever it asks.
constexpr int32_t MaxSteps = 192;
constexpr int32_t MaxWindowWidth = 160;
constexpr int32_t MaxWindowHeight = 120;
constexpr int32_t MaxPrintRenders = 2;
// Larger print bitmaps are sized and checked, not rendered: a page on a
// black-and-white printer is millions of pixels.
constexpr int64_t MaxPrintPixels = 4 * MaxWindowWidth * MaxWindowHeight;
constexpr int32_t MaxTicksPerStep = 4;
constexpr int SlotCount = 2;

enum Op : uint8_t {
  OpNew,            // mode, system, clock, count, count x (name, value)
  OpSetWindow,      // kind (null record, no handle, window), width, height
  OpResize,         // width, height
  OpNewStream,      // which stream and URL
  OpWriteReady,     //
  OpWrite,          // which stream and size class, size
  OpDestroyStream,  // which stream
  OpPrint,          // mode, width, height
  OpDestroy,        //
  OpClock,          // lateness, frame cost, repeats
  OpWatchTimer,     // stale
  OpPaint,          // clip x0, x1, y0, y1
  OpMouseMove,      // point, millis
  OpPressPolled,    // point, polls and their pace, the polled points
  OpPressDown,      // point
  OpPressUp,        // point
  OpRightClick,     // point, item
  OpMenuCommand,    // command
  OpNative,         // which, its arguments
  OpParameter,      // name, value
  OpArmScript,      // runs and operations per run
  OpMemory,         // chunk requests that still succeed, or all
  OpCount
};

const char* const OpNames[OpCount] = {
    "new",   "set-window", "resize",     "new-stream", "write-ready", "write",      "destroy-stream",
    "print", "destroy",    "clock",      "watch-timer", "paint",      "mouse-move", "press-polled",
    "press-down", "press-up", "right-click", "menu-command", "native", "parameter", "arm-script", "memory"};

const char* const ParameterNames[] = {"loop", "play", "devicefont", "menu", "bgcolor", "quality",
                                      "scale", "salign", "speedlimit", "name", "src"};
const char* const ParameterValues[] = {"true",     "false",  "yes",  "no",       "",          "#ff8000",
                                       "0f0",      "high",   "low",  "autohigh", "autolow",   "best",
                                       "showall",  "noborder", "exactfit", "LTRB", "tb", "1000", "20",
                                       "99999999999", "movie", "Movie"};
const char* const StreamUrls[] = {"http://site/films/movie.lmr", "movie.lmr", "", nullptr,
                                  "file:///C|/films/movie.lmr"};
constexpr int32_t MenuCommands[] = {
    lmr::CommandRewind, lmr::CommandHighQuality, lmr::CommandZoomOut, lmr::CommandShowAll, lmr::CommandPlay,
    lmr::CommandForward, lmr::CommandBack, lmr::CommandZoomIn, lmr::CommandLoop, lmr::CommandAbout,
    // Not the player's: the "not loaded" line, an id among the commands'
    // that names none, none, a negative one.
    lmr::CommandNotLoaded, lmr::CommandRewind + 1, 0, -1};
constexpr int32_t KnownMenuCommands = 10;

template <typename T, size_t N>
constexpr size_t CountOf(const T (&)[N]) {
  return N;
}

// A byte spread over a window side, a little past both edges.
int32_t Across(uint8_t b, int32_t side) { return static_cast<int32_t>(b) * (side + 16) / 256 - 8; }

// One embed as the plug-in keeps it: the system it runs on, and a player
// or none.
struct Slot {
  fuzz::FakePlayerPlatform platform;
  std::unique_ptr<lmr::Player> player;
  int32_t calls = 0;            // calls into this instance on the stack
  bool destroyPending = false;  // the browser destroyed it inside one of them
  bool windowRecordGiven = false;
  bool pressing = false;  // a button press held (event-driven mouse)
  lmr::PanDrag pan;
  char streams[2] = {};  // the identities of two streams the browser opens
  size_t sent[2] = {};   // bytes of the movie each of them delivered

  // The player the browser still sees: none once destroyed.
  lmr::Player* Live() { return destroyPending ? nullptr : player.get(); }
};

struct Session : fuzz::PageScript {
  Program program;
  const uint8_t* movie = nullptr;
  size_t movieSize = 0;
  Slot slots[SlotCount];
  int32_t stepsLeft = MaxSteps;
  int32_t printRenders = 0;
  int32_t scriptRuns = 0;  // browser calls that may still run the page's script
  int32_t scriptSteps = 0;  // steps of the program each such run takes
  bool inScript = false;
  // FUZZ_PLAYER_TRACE set: each step is listed on stderr, for reading a
  // finding.
  const bool trace = std::getenv("FUZZ_PLAYER_TRACE") != nullptr;

  Session() {
    for (Slot& s : slots) {
      s.platform.page = this;
      s.platform.trace = trace;
    }
  }
  ~Session() override {
    for (Slot& s : slots) DestroyNow(s);
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // The page's script runs inside a browser call: the next steps of the
  // program, once per armed run, never nested deeper.
  void Run() override {
    if (inScript || scriptRuns <= 0) return;
    --scriptRuns;
    inScript = true;
    for (int32_t i = 0; i < scriptSteps && Step(); ++i) {
    }
    inScript = false;
  }

  bool Step() {
    if (program.Done() || stepsLeft <= 0) return false;
    --stepsLeft;
    const uint8_t code = program.Byte();
    Slot& slot = slots[code >> 7];
    const Op op = static_cast<Op>((code & 0x7F) % OpCount);
    if (trace) std::fprintf(stderr, "%s%d %s at %zu\n", inScript ? "  script: " : "", code >> 7, OpNames[op], program.at);
    ++slot.calls;
    Perform(slot, op);
    --slot.calls;
    // A destroy that came while the instance was inside a call is carried
    // out when the outermost call has returned.
    if (slot.calls == 0 && slot.destroyPending) DestroyNow(slot);
    if (trace) Describe(slot);
    for (Slot& s : slots) CheckInvariants(s, !inScript);
    return true;
  }

  void Perform(Slot& slot, Op op) {
    switch (op) {
      case OpNew: New(slot); break;
      case OpSetWindow: SetWindow(slot); break;
      case OpResize: Resize(slot); break;
      case OpNewStream: NewStream(slot); break;
      case OpWriteReady:
        if (lmr::Player* p = slot.Live()) {
          const int32_t ready = lmr::writeReadyBytes(*p);
          Expect(ready >= 0 && ready <= lmr::UnlimitedWriteBytes, "write-ready outside its range");
        }
        break;
      case OpWrite: Write(slot); break;
      case OpDestroyStream: {
        const void* stream = StreamOf(slot, program.Byte() % 3);
        if (lmr::Player* p = slot.Live()) lmr::closeStream(*p, stream);
        break;
      }
      case OpPrint: Print(slot); break;
      case OpDestroy:
        if (slot.calls > 1) {
          if (slot.player) slot.destroyPending = true;
        } else {
          DestroyNow(slot);
        }
        break;
      case OpClock: Clock(slot); break;
      case OpWatchTimer: {
        const bool stale = program.Byte() & 1;
        slot.platform.Advance(lmr::ButtonWatchMillis);
        lmr::Player* p = slot.Live();
        if (p != nullptr && (stale || slot.platform.timerRunning[lmr::TimerButtonWatch])) lmr::onTrackTimer(*p);
        break;
      }
      case OpPaint: Paint(slot); break;
      case OpMouseMove: MouseMove(slot); break;
      case OpPressPolled: PressPolled(slot); break;
      case OpPressDown: PressDown(slot); break;
      case OpPressUp: PressUp(slot); break;
      case OpRightClick: RightClick(slot); break;
      case OpMenuCommand: MenuCommand(slot); break;
      case OpNative: Native(slot); break;
      case OpParameter: {
        std::string nameText, valueText;
        const char* name = ParameterName(nameText);
        const char* value = ParameterValue(valueText);
        if (lmr::Player* p = slot.Live()) lmr::applyParameter(*p, name, value);
        break;
      }
      case OpArmScript: {
        const uint8_t b = program.Byte();
        scriptRuns = b & 3;
        scriptSteps = 1 + ((b >> 2) & 7);
        break;
      }
      case OpMemory: {
        // Memory runs out for the engine's and the renderer's pools: what
        // is being built is skipped and playing goes on.
        const uint8_t b = program.Byte();
        lmr::setChunkFailAfter(b & 0x80 ? -1 : b);
        break;
      }
      case OpCount: break;
    }
  }

  // --- The plug-in's entries -------------------------------------------

  const char* ParameterName(std::string& text) {
    const uint8_t b = program.Byte();
    if (b == 0xFF) return nullptr;
    if (b >= 0xF0) return RawString(text);
    text = ParameterNames[b % CountOf(ParameterNames)];
    // Names match ignoring case.
    if (b & 0x40) {
      for (char& c : text) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    }
    return text.c_str();
  }

  const char* ParameterValue(std::string& text) {
    const uint8_t b = program.Byte();
    if (b == 0xFF) return nullptr;
    if (b >= 0xF0) return RawString(text);
    return ParameterValues[b % CountOf(ParameterValues)];
  }

  const char* RawString(std::string& text) {
    const int32_t length = program.Byte() % 24;
    text.clear();
    for (int32_t i = 0; i < length; ++i) text.push_back(static_cast<char>(program.Byte()));
    return text.c_str();
  }

  // NPP_New: the instance's system, the mode and the page's parameters. A
  // slot that holds a player stands for an instance the browser never
  // hands out again.
  void New(Slot& slot) {
    const uint8_t modeByte = program.Byte(), system = program.Byte(), clock = program.Byte();
    const int8_t count = program.SignedByte();
    const int32_t pairs = count < 0 ? 0 : count % 9;
    std::string texts[2 * 8];
    const char* names[8] = {};
    const char* values[8] = {};
    for (int32_t i = 0; i < pairs; ++i) {
      names[i] = ParameterName(texts[2 * i]);
      values[i] = ParameterValue(texts[2 * i + 1]);
    }
    if (slot.player || slot.calls > 1) return;
    fuzz::FakePlayerPlatform& platform = slot.platform;
    platform.Reset();
    platform.format = system & 7;
    // A palette screen whose colour table cannot be had: nothing is drawn.
    platform.screenTable = (modeByte & 0x80) ? nullptr : fuzz::SharedColorTable(platform.format);
    platform.bottomUp = system & 8;
    platform.minorVersion = (system & 0x10) ? lmr::MinorResolvesLinks - 1 : lmr::MinorResolvesLinks;
    platform.cursorKnown = !(system & 0x20);
    platform.smallestPeriod = (system >> 6) * 7;
    // A clock near its 31-bit wrap.
    if (clock != 0) platform.now = 0x7FFFFFFF - clock * 97;
    slot.player.reset(new (std::nothrow) lmr::Player(platform));
    if (!slot.player) return;
    slot.windowRecordGiven = false;
    slot.sent[0] = slot.sent[1] = 0;
    uint32_t mode = lmr::ModeEmbed;
    if ((modeByte & 3) == 2) mode = lmr::ModeFullPage;
    if ((modeByte & 3) == 3) mode = modeByte;
    slot.player->mode = mode;
    if (pairs > 0) lmr::applyEmbedParameters(*slot.player, mode, pairs, names, values);
  }

  // The plug-in's window attach: the old window is let go (a playing movie
  // is stopped and remembered), the new one taken and drawn afresh.
  void AttachWindow(Slot& slot, bool window, int32_t width, int32_t height) {
    lmr::Player& p = *slot.player;
    fuzz::FakePlayerPlatform& platform = slot.platform;
    lmr::releasePlayerOffscreen(p);
    if (platform.attached) {
      p.resumeOnWindow = !p.stopped;
      lmr::stop(p);
      platform.stopTimer(lmr::TimerButtonWatch);
    }
    platform.attached = window;
    platform.width = window ? width : 0;
    platform.height = window ? height : 0;
    if (!window) return;
    const bool playing = p.resumeOnWindow || !p.stopped;
    p.resumeOnWindow = false;
    if (playing) lmr::play(p);
  }

  // NPP_SetWindow: no record, a record without a window handle (detach),
  // or a window of some size, the same one again included.
  void SetWindow(Slot& slot) {
    const uint8_t kind = program.Byte() % 4, w = program.Byte(), h = program.Byte();
    if (kind == 0 || slot.Live() == nullptr) return;
    const bool window = kind >= 2;
    if (!window && !slot.windowRecordGiven) return;
    slot.windowRecordGiven = true;
    AttachWindow(slot, window, w % (MaxWindowWidth + 1), h % (MaxWindowHeight + 1));
  }

  // The window changed size on its own (WM_SIZE).
  void Resize(Slot& slot) {
    const uint8_t w = program.Byte(), h = program.Byte();
    lmr::Player* p = slot.Live();
    if (p == nullptr || !slot.platform.attached) return;
    slot.platform.width = w % (MaxWindowWidth + 1);
    slot.platform.height = h % (MaxWindowHeight + 1);
    lmr::onWindowSized(*p);
    lmr::releasePlayerOffscreen(*p);
  }

  // Stream identities: the first, a second one, none.
  const void* StreamOf(Slot& slot, int which) { return which < 2 ? &slot.streams[which] : nullptr; }

  void NewStream(Slot& slot) {
    const uint8_t b = program.Byte();
    const void* stream = StreamOf(slot, b % 3);
    const char* url = StreamUrls[b / 3 % CountOf(StreamUrls)];
    lmr::Player* p = slot.Live();
    if (p == nullptr || stream == nullptr) return;
    const bool hadStream = p->stream != nullptr;
    const int32_t result = lmr::openStream(*p, stream, url);
    Expect(result == (hadStream ? lmr::StreamRefused : lmr::StreamAccepted), "one stream per life broken");
  }

  // NPP_Write: a block of what this stream has not delivered yet, of the
  // size write-ready allows, of any size, empty, negative, or without data.
  void Write(Slot& slot) {
    const uint8_t how = program.Byte(), size = program.Byte();
    lmr::Player* p = slot.Live();
    if (p == nullptr) return;
    const int which = (how & 3) < 2 ? 0 : (how & 3) - 1;
    const void* stream = StreamOf(slot, which);
    size_t& sent = slot.sent[which < 2 ? which : 0];
    const size_t left = movieSize - sent;
    int32_t length = 0;
    if (size == 0xFE) {
      length = 0;
    } else if (size == 0xFD) {
      length = -1;
    } else {
      int64_t want = size == 0xFF ? static_cast<int64_t>(left) : int64_t{size} * (1 + (how >> 3));
      if (size == 0) want = lmr::writeReadyBytes(*p);
      if (want > static_cast<int64_t>(left)) want = static_cast<int64_t>(left);
      if (want <= 0) return;  // nothing to deliver, or the browser waits
      length = static_cast<int32_t>(want);
    }
    static const uint8_t empty[1] = {0};
    const uint8_t* data = (how & 4) ? nullptr : left > 0 ? movie + sent : empty;
    // On palette screens the window's offscreen takes the screen's colours
    // before the block draws.
    if (slot.platform.attached) lmr::ensureOffscreen(*p, slot.platform.screenTable);
    const bool accepted = stream != nullptr && stream == p->stream && data != nullptr && length > 0;
    const int32_t taken = lmr::writeStream(*p, stream, data, length);
    Expect(taken == (accepted ? length : 0), "a block taken other than whole or not at all");
    if (stream != nullptr && taken > 0) sent += static_cast<size_t>(taken);
  }

  // NPP_Print: a full-page print is the browser's; an embedded one renders
  // the whole movie into a bitmap of the printer's area, made smaller
  // until it is of a sensible size.
  void Print(Slot& slot) {
    const uint8_t how = program.Byte();
    const int8_t w = program.SignedByte(), h = program.SignedByte();
    lmr::Player* p = slot.Live();
    if (p == nullptr || (how & 1) || (how & 4)) return;  // full page, or no printer context
    const bool mono = how & 2;
    const int32_t width = w == -128 ? std::numeric_limits<int32_t>::max() : w * 24;
    const int32_t height = h == -128 ? std::numeric_limits<int32_t>::max() : h * 24;
    const lmr::PrintSize size = lmr::printBitmapSize(width, height, mono);
    Expect(size.width >= 0 && size.height >= 0 && (size.width == 0 || (size.width <= width && size.height <= height)),
           "print bitmap larger than the area");
    Expect(int64_t{size.width} * size.height * (mono ? 1 : 24) / 8 < lmr::PrintBitmapBytes, "print bitmap too large");
    lmr::releasePlayerOffscreen(*p);
    if (size.width <= 0 || printRenders >= MaxPrintRenders || int64_t{size.width} * size.height > MaxPrintPixels) {
      return;
    }
    ++printRenders;
    lmr::Offscreen bitmap;
    if (lmr::createOffscreen(bitmap, mono ? 1 : 24, nullptr, size.width, size.height, true)) {
      const bool drawn = lmr::renderForPrint(*p, bitmap);
      Expect(drawn == (p->stage.movie.headerParsed != 0), "a print drawn without the header, or refused with it");
    }
    lmr::releaseBitmap(bitmap);
  }

  // NPP_Destroy: the clock stops, the window is let go, the player goes.
  void DestroyNow(Slot& slot) {
    slot.destroyPending = false;
    if (!slot.player) return;
    lmr::stop(*slot.player);
    AttachWindow(slot, false, 0, 0);
    slot.player.reset();
    slot.pressing = false;
    slot.pan = lmr::PanDrag{};
    const fuzz::FakePlayerPlatform& platform = slot.platform;
    Expect(platform.periodsHeld == 0, "timer resolution kept after destroy");
    Expect(!platform.timerRunning[lmr::TimerFrameClock] && !platform.timerRunning[lmr::TimerButtonWatch],
           "a timer left running after destroy");
  }

  // --- The window's messages ---------------------------------------------

  // Timer 1 fires, late by some milliseconds; a stale tick may still be
  // queued after the timer stopped.
  void Clock(Slot& slot) {
    const uint8_t late = program.Byte(), cost = program.Byte(), how = program.Byte();
    fuzz::FakePlayerPlatform& platform = slot.platform;
    const int32_t repeats = 1 + (how & (MaxTicksPerStep - 1));
    const bool stale = how & 4;
    const int32_t lateness = (how & 8) ? late * 16 : late;
    for (int32_t i = 0; i < repeats; ++i) {
      lmr::Player* p = slot.Live();
      if (p == nullptr) return;
      int32_t period = platform.timerMillis[lmr::TimerFrameClock];
      if (period < 1 || period > 60000) period = 1;
      platform.readCost = cost % 100;
      platform.Advance(period + lateness);
      if (stale || platform.timerRunning[lmr::TimerFrameClock]) lmr::tick(*p, false);
    }
  }

  // WM_PAINT: the offscreen is made and rendered, then the clip copied
  // from it or filled; what was rendered outside the clip is left to the
  // next paint.
  void Paint(Slot& slot) {
    const uint8_t x0 = program.Byte(), x1 = program.Byte(), y0 = program.Byte(), y1 = program.Byte();
    lmr::Player* p = slot.Live();
    fuzz::FakePlayerPlatform& platform = slot.platform;
    if (p == nullptr || !platform.attached) return;
    const lmr::Rect clip = x0 == 0xFF ? lmr::Rect{0, platform.width, 0, platform.height}
                                      : lmr::Rect{Across(x0, platform.width), Across(x1, platform.width),
                                                  Across(y0, platform.height), Across(y1, platform.height)};
    const lmr::FrameState state = lmr::prepareFrame(*p, platform.screenTable);
    if (state == lmr::FrameState::Ready) {
      Expect(p->stage.offscreen.width == platform.width && p->stage.offscreen.height == platform.height,
             "painted from an offscreen of another size than the window");
    }
    Expect(state != lmr::FrameState::NoBitmap || platform.width <= 0 || platform.height <= 0,
           "no bitmap for a window with pixels");
    const lmr::PaintPlan plan = lmr::planPaint(clip, state, p->stage.offscreen);
    lmr::rectSetEmpty(p->stage.list.pendingScreenArea);
    if (plan.action == lmr::PaintAction::CopyOffscreen) platform.copyToWindow(p->stage.offscreen, plan.area);
  }

  lmr::Point ReadPoint(const Slot& slot) {
    const uint8_t px = program.Byte(), py = program.Byte();
    // Far outside: where a captured mouse or a page's event may report.
    if (px == 0xFF && py == 0xFF) return lmr::Point{program.Int32(), program.Int32()};
    return lmr::Point{Across(px, slot.platform.width), Across(py, slot.platform.height)};
  }

  // The mouse over the window. Mouse messages reach only a window, and not
  // while the page's script runs (it holds the input, as a modal box does).
  lmr::Player* MouseTarget(Slot& slot) {
    lmr::Player* p = slot.Live();
    if (p == nullptr || inScript || !slot.platform.attached) return nullptr;
    return p;
  }

  void ShowCursor(Slot& slot, lmr::Player& p) { slot.platform.setCursor(lmr::movieCursor(p)); }

  // A move: a drag while a press is held, else hover.
  void MouseMove(Slot& slot) {
    const lmr::Point at = ReadPoint(slot);
    const uint8_t millis = program.Byte();
    lmr::Player* p = slot.Live();
    if (p == nullptr || inScript || (!slot.platform.attached && !slot.pressing && !slot.pan.active)) return;
    slot.platform.Advance(millis);
    slot.platform.mouse = at;
    if (slot.pressing) {
      lmr::dragButtonPress(*p, at);
    } else if (slot.pan.active) {
      lmr::movePanDrag(*p, slot.pan, at);
    } else {
      lmr::onWindowMouseMove(*p, at);
    }
    ShowCursor(slot, *p);
  }

  // The plug-in's press: a loop that polls the mouse until the button is
  // up; off every button a zoomed movie pans.
  void PressPolled(Slot& slot) {
    const lmr::Point at = ReadPoint(slot);
    const uint8_t b = program.Byte();
    fuzz::FakePlayerPlatform& platform = slot.platform;
    const int32_t polls = b % (fuzz::MaxPollScript + 1);
    lmr::Point script[fuzz::MaxPollScript];
    for (int32_t i = 0; i < polls; ++i) script[i] = ReadPoint(slot);
    lmr::Player* p = MouseTarget(slot);
    if (p == nullptr || slot.pressing || slot.pan.active) return;
    for (int32_t i = 0; i < polls; ++i) platform.pollScript[i] = script[i];
    platform.pollCount = polls;
    platform.pollNext = 0;
    platform.pollMillis = (b >> 4) * 16;
    platform.mouse = at;
    if (!lmr::onMousePress(*p, at) && slot.Live() == p && !lmr::rectIsEmpty(p->zoomRect)) {
      lmr::PanDrag drag;
      if (lmr::beginPanDrag(*p, drag, at)) {
        int32_t x = at.x, y = at.y;
        while (platform.pollMouse(x, y)) lmr::movePanDrag(*p, drag, lmr::Point{x, y});
        lmr::endPanDrag(*p, drag);
      }
    }
    platform.pollCount = platform.pollNext = 0;
    ShowCursor(slot, *p);
  }

  // The web element's press: down, then moves and the release as their
  // own events, with anything else in between.
  void PressDown(Slot& slot) {
    const lmr::Point at = ReadPoint(slot);
    lmr::Player* p = MouseTarget(slot);
    if (p == nullptr || slot.pressing || slot.pan.active) return;
    slot.platform.mouse = at;
    if (lmr::beginButtonPress(*p, at)) {
      slot.pressing = true;
    } else if (!lmr::rectIsEmpty(p->zoomRect)) {
      lmr::beginPanDrag(*p, slot.pan, at);
    }
    ShowCursor(slot, *p);
  }

  void PressUp(Slot& slot) {
    const lmr::Point at = ReadPoint(slot);
    lmr::Player* p = slot.Live();
    if (p == nullptr || inScript) return;
    slot.platform.mouse = at;
    if (slot.pressing) {
      slot.pressing = false;
      lmr::endButtonPress(*p, at);
    } else if (slot.pan.active) {
      lmr::endPanDrag(*p, slot.pan);
    }
    ShowCursor(slot, *p);
  }

  // A right click: the menu for the movie's state, its items' states, and
  // maybe one of its enabled items chosen.
  void RightClick(Slot& slot) {
    const lmr::Point at = ReadPoint(slot);
    const uint8_t choice = program.Byte();
    lmr::Player* p = MouseTarget(slot);
    if (p == nullptr) return;
    const int32_t menu = lmr::openPopupMenu(*p, at);
    Expect(menu >= lmr::MenuMovie && menu <= lmr::MenuAboutOnly, "no menu for the movie's state");
    const lmr::MenuLayout layout = lmr::popupMenuLayout(menu);
    Expect(layout.count > 0 && layout.items != nullptr, "a menu without items");
    const auto states = lmr::menuItemStates(*p);
    if (!(choice & 1)) return;
    const lmr::MenuItem& item = layout.items[(choice >> 1) % layout.count];
    bool greyed = item.command == 0 || item.command == lmr::CommandNotLoaded;
    for (const lmr::MenuItemState& s : states) {
      if (s.command == item.command) greyed = s.greyed;
    }
    if (!greyed) Expect(lmr::runCommand(*p, item.command), "a menu item the player does not carry out");
  }

  // WM_COMMAND, or the element's menu method, with any id.
  void MenuCommand(Slot& slot) {
    const uint8_t b = program.Byte();
    const size_t index = b % (CountOf(MenuCommands) + 1);
    const int32_t command = index < CountOf(MenuCommands) ? MenuCommands[index] : program.Int32();
    lmr::Player* p = MouseTarget(slot);
    if (p == nullptr) return;
    bool known = false;
    for (size_t i = 0; i < KnownMenuCommands; ++i) known = known || MenuCommands[i] == command;
    Expect(lmr::runCommand(*p, command) == known, "a command carried out that is not the player's, or refused");
  }

  // --- The page's script -------------------------------------------------

  void Native(Slot& slot) {
    const uint8_t which = program.Byte() % 10;
    int32_t a[4] = {};
    const int arguments = which == 5 || which == 8 ? 1 : which == 7 ? 3 : which == 9 ? 4 : 0;
    const bool movieUnits = which == 9 && (program.Byte() & 1);
    for (int i = 0; i < arguments; ++i) {
      const int64_t v = int64_t{program.Argument()} * (movieUnits ? 160 : 1);
      a[i] = static_cast<int32_t>(v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : v);
    }
    lmr::Player* p = slot.Live();
    if (p == nullptr) return;  // a destroyed embed's object reaches no player
    switch (which) {
      case 0: lmr::scriptIsPlaying(*p); break;
      case 1: lmr::scriptPlay(*p); break;
      case 2: lmr::scriptStopPlay(*p); break;
      case 3: Expect(lmr::scriptTotalFrames(*p) >= 0, "a negative frame count"); break;
      case 4: Expect(lmr::scriptCurrentFrame(*p) >= -1, "a current frame before the first"); break;
      case 5: lmr::scriptGotoFrame(*p, a[0]); break;
      case 6: {
        const int32_t percent = lmr::scriptPercentLoaded(*p);
        Expect(percent >= 0 && percent <= 100, "loaded percentage outside 0 to 100");
        break;
      }
      case 7: lmr::scriptPan(*p, a[0], a[1], a[2]); break;
      case 8: lmr::scriptZoom(*p, a[0]); break;
      default: lmr::scriptSetZoomRect(*p, a[0], a[1], a[2], a[3]); break;
    }
  }

  void Describe(Slot& slot) {
    const lmr::Player* p = slot.player.get();
    if (p == nullptr) return;
    const lmr::Rect& z = p->zoomRect;
    std::fprintf(stderr, "    frame %d%s, window %s%dx%d, zoom %d..%d x %d..%d, offscreen %dx%d\n",
                 p->stage.movie.currentFrame, p->stopped ? " stopped" : "", slot.platform.attached ? "" : "none ",
                 slot.platform.width, slot.platform.height, z.xmin, z.xmax, z.ymin, z.ymax, p->stage.offscreen.width,
                 p->stage.offscreen.height);
  }

  // --- Invariants -----------------------------------------------------------

  void CheckInvariants(Slot& slot, bool betweenCalls) {
    lmr::Player* p = slot.player.get();
    if (p == nullptr) return;
    if (betweenCalls) Expect(p->actionDepth == 0, "actions still nested between calls");
    const lmr::MovieStage& stage = p->stage;
    const fuzz::FakePlayerPlatform& platform = slot.platform;
    if (stage.hasOffscreen()) {
      Expect(platform.attached && stage.offscreen.width == platform.width &&
                 stage.offscreen.height == platform.height,
             "an offscreen of another size than the window");
      Expect(stage.list.offscreen == &stage.offscreen, "the list draws into another bitmap than the offscreen");
    } else {
      Expect(stage.list.offscreen == nullptr, "the list draws into a bitmap that is gone");
    }
    Expect(slot.pan.active || lmr::rectIsEmpty(p->panFeedbackRect), "a pan outline left without a drag");
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  fuzz::KeepSharedColorTables();
  lmr::setChunkFailAfter(-1);
  size_t programSize = data[0] | size_t{data[1]} << 8;
  if (programSize > size - 2) programSize = size - 2;
  auto session = std::make_unique<Session>();
  session->program = Program{data + 2, programSize, 0};
  session->movie = data + 2 + programSize;
  session->movieSize = size - 2 - programSize;
  while (session->Step()) {
  }
  return 0;
}
