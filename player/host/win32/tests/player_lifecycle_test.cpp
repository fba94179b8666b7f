// NPLMR32's players as a browser drives them, loaded from the DLL into this
// program with real windows: attaching and detaching windows, the frame
// clock across window changes, two embeds with one destroyed, calls for
// stale and missing instances, and printing into a memory context.
#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

#include "player/engine/tests/movie_fixture.h"
#include "player/host/win32/tests/plugin_dll_fixture.h"

namespace lmr {
namespace {

using test::Bytes;

constexpr UINT_PTR FrameClockTimer = 1;

LRESULT CALLBACK testWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}

// Two frames, so a movie that loads starts its frame clock unless the page
// holds it back.
Bytes twoFrameMovie() {
  enc::MovieHeader header;
  header.frameCount = 2;
  return test::movieOf(test::join({test::backgroundTag(0x20, 0x40, 0x60), test::frameTag(), test::frameTag(),
                                   test::endTag()}),
                       header);
}

class PluginPlayers : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = testWindowProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "LmrPlayerTestWindow";
    RegisterClassA(&windowClass);
    ASSERT_TRUE(dll.load());
    plugin.size = sizeof plugin;
    browser.size = sizeof browser;
    browser.version = 0x0009;
    ASSERT_EQ(dll.getEntryPoints(&plugin), NPERR_NO_ERROR);
    ASSERT_EQ(dll.initialize(&browser), NPERR_NO_ERROR);
  }
  void TearDown() override {
    dll.unload();
    for (HWND w : windows) DestroyWindow(w);
  }

  HWND makeWindow(int width = 60, int height = 40) {
    HWND w = CreateWindowExA(0, "LmrPlayerTestWindow", "", WS_POPUP, 0, 0, width, height, nullptr, nullptr,
                             GetModuleHandleA(nullptr), nullptr);
    windows.push_back(w);
    return w;
  }
  NPError create(NPP_t& instance, std::vector<const char*> names = {}, std::vector<const char*> values = {}) {
    char type[] = "application/lumora";
    return plugin.newp(type, &instance, NP_EMBED, static_cast<int16>(names.size()),
                       const_cast<char**>(names.data()), const_cast<char**>(values.data()), nullptr);
  }
  NPError attach(NPP_t& instance, NPWindow& record, HWND window) {
    record.window = window;
    return plugin.setwindow(&instance, &record);
  }
  // Streams the whole movie in one block.
  void load(NPP_t& instance, NPStream& stream, const Bytes& file) {
    uint16 type = 0;
    ASSERT_EQ(plugin.newstream(&instance, nullptr, &stream, 0, &type), NPERR_NO_ERROR);
    ASSERT_EQ(type, NP_NORMAL);
    const int32 length = static_cast<int32>(file.size());
    ASSERT_EQ(plugin.write(&instance, &stream, 0, length, const_cast<uint8_t*>(file.data())), length);
    ASSERT_EQ(plugin.destroystream(&instance, &stream, NPRES_DONE), NPERR_NO_ERROR);
  }
  // Whether the frame clock ran on the window; it stops it.
  static bool clockRan(HWND window) { return KillTimer(window, FrameClockTimer) != FALSE; }
  static WNDPROC procedureOf(HWND window) {
    return reinterpret_cast<WNDPROC>(GetWindowLongPtrA(window, GWLP_WNDPROC));
  }

  PluginDll dll;
  NPPluginFuncs plugin{};
  NPNetscapeFuncs browser{};
  std::vector<HWND> windows;
};

TEST_F(PluginPlayers, WindowsAreSubclassedWhileAttachedAndGivenBack) {
  NPP_t instance{};
  NPWindow record{};
  HWND window = makeWindow();
  ASSERT_EQ(create(instance), NPERR_NO_ERROR);
  // A record without a handle before any other changes nothing.
  EXPECT_EQ(attach(instance, record, nullptr), NPERR_NO_ERROR);
  EXPECT_EQ(procedureOf(window), &testWindowProc);
  ASSERT_EQ(attach(instance, record, window), NPERR_NO_ERROR);
  EXPECT_NE(procedureOf(window), &testWindowProc);
  // Detached by a record without a handle, taken again, destroyed: the
  // window has its own procedure whenever the player lets go.
  NPWindow empty{};
  EXPECT_EQ(plugin.setwindow(&instance, &empty), NPERR_NO_ERROR);
  EXPECT_EQ(procedureOf(window), &testWindowProc);
  ASSERT_EQ(attach(instance, record, window), NPERR_NO_ERROR);
  EXPECT_NE(procedureOf(window), &testWindowProc);
  EXPECT_EQ(plugin.destroy(&instance, nullptr), NPERR_NO_ERROR);
  EXPECT_EQ(procedureOf(window), &testWindowProc);
  EXPECT_EQ(instance.pdata, nullptr);
}

// On a screen without a palette the palette messages change nothing and
// answer 0; a window that belongs to no player is passed on untouched.
TEST_F(PluginPlayers, PaletteMessagesOnADirectColourScreen) {
  HDC screen = GetDC(nullptr);
  const bool palette = (GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE) != 0;
  ReleaseDC(nullptr, screen);
  if (palette) GTEST_SKIP() << "a palette screen: the 8-bit smoke run covers it";
  NPP_t instance{};
  NPWindow record{};
  NPStream stream{};
  HWND window = makeWindow();
  HWND other = makeWindow();
  ASSERT_EQ(create(instance), NPERR_NO_ERROR);
  ASSERT_EQ(attach(instance, record, window), NPERR_NO_ERROR);
  load(instance, stream, twoFrameMovie());
  EXPECT_EQ(SendMessageA(window, WM_QUERYNEWPALETTE, 0, 0), 0);
  EXPECT_EQ(SendMessageA(window, WM_PALETTECHANGED, reinterpret_cast<WPARAM>(other), 0), 0);
  EXPECT_EQ(SendMessageA(window, WM_PALETTECHANGED, reinterpret_cast<WPARAM>(window), 0), 0);
  // Painting still works afterwards: the playing movie's clock is intact.
  InvalidateRect(window, nullptr, FALSE);
  UpdateWindow(window);
  EXPECT_TRUE(clockRan(window));
}

TEST_F(PluginPlayers, APlayingMovieKeepsPlayingAcrossWindowChanges) {
  const Bytes file = twoFrameMovie();
  struct Case {
    const char* name;
    const char* play;
    bool playing;
  };
  for (const Case& c : {Case{"played", "true", true}, Case{"held by the page", "false", false}}) {
    SCOPED_TRACE(c.name);
    NPP_t instance{};
    NPWindow record{};
    NPStream stream{};
    HWND first = makeWindow();
    HWND second = makeWindow();
    ASSERT_EQ(create(instance, {"play"}, {c.play}), NPERR_NO_ERROR);
    ASSERT_EQ(attach(instance, record, first), NPERR_NO_ERROR);
    load(instance, stream, file);
    // The same handle again: released and taken again.
    ASSERT_EQ(attach(instance, record, first), NPERR_NO_ERROR);
    ASSERT_EQ(attach(instance, record, second), NPERR_NO_ERROR);
    EXPECT_FALSE(clockRan(first));
    EXPECT_EQ(clockRan(second), c.playing);
    EXPECT_EQ(plugin.destroy(&instance, nullptr), NPERR_NO_ERROR);
  }
}

TEST_F(PluginPlayers, DestroyingOneOfTwoEmbedsLeavesTheOtherPlaying) {
  const Bytes file = twoFrameMovie();
  NPP_t one{};
  NPP_t two{};
  NPWindow recordOne{};
  NPWindow recordTwo{};
  NPStream streamOne{};
  NPStream streamTwo{};
  HWND windowOne = makeWindow();
  HWND windowTwo = makeWindow();
  ASSERT_EQ(create(one), NPERR_NO_ERROR);
  ASSERT_EQ(create(two), NPERR_NO_ERROR);
  ASSERT_NE(one.pdata, two.pdata);
  ASSERT_EQ(attach(one, recordOne, windowOne), NPERR_NO_ERROR);
  ASSERT_EQ(attach(two, recordTwo, windowTwo), NPERR_NO_ERROR);
  load(one, streamOne, file);
  load(two, streamTwo, file);
  EXPECT_EQ(plugin.destroy(&one, nullptr), NPERR_NO_ERROR);
  EXPECT_EQ(procedureOf(windowOne), &testWindowProc);
  EXPECT_FALSE(clockRan(windowOne));
  EXPECT_NE(procedureOf(windowTwo), &testWindowProc);
  EXPECT_TRUE(clockRan(windowTwo));
  // The other still takes calls.
  EXPECT_EQ(attach(two, recordTwo, windowTwo), NPERR_NO_ERROR);
}

TEST_F(PluginPlayers, StaleAndMissingInstancesAreAnsweredWithoutTouchingAnything) {
  const Bytes file = twoFrameMovie();
  NPP_t instance{};
  NPWindow record{};
  NPStream stream{};
  HWND window = makeWindow();
  ASSERT_EQ(create(instance), NPERR_NO_ERROR);
  ASSERT_EQ(attach(instance, record, window), NPERR_NO_ERROR);
  load(instance, stream, file);
  void* stale = instance.pdata;
  ASSERT_EQ(plugin.destroy(&instance, nullptr), NPERR_NO_ERROR);
  // A browser that kept the old private field calls again.
  instance.pdata = stale;
  uint16 type = 0;
  NPStream again{};
  NPPrint print{};
  print.mode = NP_EMBED;
  char byte = 0;
  EXPECT_EQ(plugin.destroy(&instance, nullptr), NPERR_NO_ERROR);
  EXPECT_EQ(attach(instance, record, window), NPERR_GENERIC_ERROR);
  EXPECT_EQ(plugin.newstream(&instance, nullptr, &again, 0, &type), NPERR_INVALID_INSTANCE_ERROR);
  EXPECT_EQ(plugin.write(&instance, &stream, 0, 1, &byte), 0);
  EXPECT_EQ(plugin.writeready(&instance, &stream), 0x0FFFFFFF);
  plugin.print(&instance, &print);
  EXPECT_EQ(procedureOf(window), &testWindowProc);
  // No instance at all.
  EXPECT_EQ(plugin.destroy(nullptr, nullptr), NPERR_NO_ERROR);
  EXPECT_EQ(plugin.setwindow(nullptr, &record), NPERR_INVALID_INSTANCE_ERROR);
  EXPECT_EQ(plugin.newstream(nullptr, nullptr, &again, 0, &type), NPERR_INVALID_INSTANCE_ERROR);
  EXPECT_EQ(plugin.write(nullptr, &stream, 0, 1, &byte), -1);  // bytes taken: none, and the stream ends
  plugin.print(nullptr, &print);
}

// A DIB section in a memory context, as a printer context stands in.
struct MemoryPrinter {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ previous = nullptr;
  uint8_t* bits = nullptr;
  int width = 0;
  int height = 0;

  MemoryPrinter(int w, int h) : width(w), height(h) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    dc = CreateCompatibleDC(nullptr);
    void* pixels = nullptr;
    bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    bits = static_cast<uint8_t*>(pixels);
    previous = SelectObject(dc, bitmap);
    RECT all{0, 0, w, h};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    GdiFlush();
  }
  ~MemoryPrinter() {
    SelectObject(dc, previous);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  unsigned pixel(int x, int y) const {
    GdiFlush();
    const uint8_t* p = bits + (static_cast<size_t>(y) * width + x) * 4;
    return static_cast<unsigned>(p[2]) << 16 | static_cast<unsigned>(p[1]) << 8 | p[0];
  }
  NPPrint record() const {
    NPPrint print{};
    print.mode = NP_EMBED;
    print.print.embedPrint.window.window = dc;
    print.print.embedPrint.window.width = static_cast<uint32>(width);
    print.print.embedPrint.window.height = static_cast<uint32>(height);
    return print;
  }
};

TEST_F(PluginPlayers, PrintsTheMovieOrAnOutlineBeforeItsHeader) {
  NPP_t instance{};
  NPStream stream{};
  ASSERT_EQ(create(instance), NPERR_NO_ERROR);
  {
    // Nothing has arrived: the area is outlined in black.
    MemoryPrinter printer(30, 20);
    NPPrint print = printer.record();
    plugin.print(&instance, &print);
    EXPECT_EQ(printer.pixel(0, 0), 0x000000u);
    EXPECT_EQ(printer.pixel(29, 19), 0x000000u);
    EXPECT_EQ(printer.pixel(15, 10), 0xFFFFFFu);
  }
  // Printing needs no window: the movie's background fills the area.
  load(instance, stream, twoFrameMovie());
  MemoryPrinter printer(30, 20);
  NPPrint print = printer.record();
  plugin.print(&instance, &print);
  for (int y : {0, 10, 19}) {
    for (int x : {0, 15, 29}) EXPECT_EQ(printer.pixel(x, y), 0x204060u) << x << "," << y;
  }
  // The record's own printer field wins over the window field.
  MemoryPrinter other(10, 10);
  NPPrint both = other.record();
  both.print.embedPrint.platformPrint = other.dc;
  both.print.embedPrint.window.window = nullptr;
  plugin.print(&instance, &both);
  EXPECT_EQ(other.pixel(5, 5), 0x204060u);
}

TEST_F(PluginPlayers, AWindowOfZeroHeightTakesTheMovieWithoutDrawing) {
  NPP_t instance{};
  NPWindow record{};
  NPStream stream{};
  HWND window = makeWindow(80, 0);
  ASSERT_EQ(create(instance), NPERR_NO_ERROR);
  ASSERT_EQ(attach(instance, record, window), NPERR_NO_ERROR);
  load(instance, stream, twoFrameMovie());
  UpdateWindow(window);
  // Grown to a height: it paints the movie.
  SetWindowPos(window, nullptr, 0, 0, 80, 30, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  ASSERT_EQ(attach(instance, record, window), NPERR_NO_ERROR);
  EXPECT_TRUE(clockRan(window));
  EXPECT_EQ(plugin.destroy(&instance, nullptr), NPERR_NO_ERROR);
}

}  // namespace
}  // namespace lmr
