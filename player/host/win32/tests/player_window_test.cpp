// NPLMR32's window side, loaded from the DLL into this program: the hand
// cursors and popup menus among its resources, the cursor its window
// shows, and a press on a button driven by real mouse input from a second
// thread while this one runs the window's messages, as a browser does.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "player/host/popup_menu.h"
#include "player/host/win32/tests/nphost_session.h"
#include "player/host/win32/tests/plugin_dll_fixture.h"

namespace lmr {
namespace {

using hosttest::Bytes;
using hosttest::compileMovie;

// What the browser was asked for, and when (ms of GetTickCount).
struct Request {
  std::string url;
  DWORD time;
};
std::vector<Request> requests;
std::vector<std::string> statusTexts;

NPError recordGetUrl(NPP, const char* url, const char*) {
  requests.push_back(Request{url != nullptr ? url : "", GetTickCount()});
  return NPERR_NO_ERROR;
}

void recordStatus(NPP, const char* text) { statusTexts.push_back(text != nullptr ? text : "(none)"); }

LRESULT CALLBACK testWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}

void pumpFor(DWORD millis) {
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < millis) {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  }
}

// A button in the middle of 100 x 100 pixels whose press opens "pressed";
// the three frames ask for "frame0" to "frame2" as they are reached and
// loop at 20 frames a second.
Bytes buttonMovie() {
  const std::string square =
      "shape 1 { fill solid #ff0000; moveto 20px 20px fill0 1; lineto 80px 20px; lineto 80px 80px; "
      "lineto 20px 80px; close }\n";
  return compileMovie("movie rect 0 100px 0 100px rate 20\n" + square +
                      "button 10 { state idle+hover+pressed+hit 1 1; url \"pressed\" }\n"
                      "place 10 1\nactions { url \"frame0\" }\nframe\nactions { url \"frame1\" }\nframe\n"
                      "actions { url \"frame2\" }\nframe\n");
}

class PlayerWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    requests.clear();
    statusTexts.clear();
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = testWindowProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));
    windowClass.lpszClassName = "LmrPlayerWindowTest";
    RegisterClassA(&windowClass);
    ASSERT_TRUE(dll.load());
    plugin.size = sizeof plugin;
    browser.size = sizeof browser;
    browser.version = 0x0009;
    browser.geturl = recordGetUrl;
    browser.status = recordStatus;
    ASSERT_EQ(dll.getEntryPoints(&plugin), NPERR_NO_ERROR);
    ASSERT_EQ(dll.initialize(&browser), NPERR_NO_ERROR);
  }
  void TearDown() override {
    if (created) plugin.destroy(&instance, nullptr);
    dll.unload();
    if (window != nullptr) DestroyWindow(window);
  }

  // A visible window of 100 x 100 pixels on top of everything at
  // (Left, Top) of the screen, playing the movie.
  void open(const Bytes& file, std::vector<const char*> names = {}, std::vector<const char*> values = {}) {
    window = CreateWindowExA(WS_EX_TOPMOST, "LmrPlayerWindowTest", "", WS_POPUP | WS_VISIBLE, Left, Top, 100,
                             100, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    SetForegroundWindow(window);
    char type[] = "application/lumora";
    ASSERT_EQ(plugin.newp(type, &instance, NP_EMBED, static_cast<int16>(names.size()),
                          const_cast<char**>(names.data()), const_cast<char**>(values.data()), nullptr),
              NPERR_NO_ERROR);
    created = true;
    npWindow.window = window;
    npWindow.width = 100;
    npWindow.height = 100;
    ASSERT_EQ(plugin.setwindow(&instance, &npWindow), NPERR_NO_ERROR);
    uint16 streamType = 0;
    stream.url = "movie.lmr";
    ASSERT_EQ(plugin.newstream(&instance, nullptr, &stream, 0, &streamType), NPERR_NO_ERROR);
    const int32 length = static_cast<int32>(file.size());
    ASSERT_EQ(plugin.write(&instance, &stream, 0, length, const_cast<uint8_t*>(file.data())), length);
    ASSERT_EQ(plugin.destroystream(&instance, &stream, NPRES_DONE), NPERR_NO_ERROR);
    pumpFor(50);
  }
  HCURSOR libraryCursor(int id) { return LoadCursorA(dll.module, MAKEINTRESOURCEA(id)); }
  LRESULT setCursorMessage(WORD hitTest) {
    return SendMessageA(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window), MAKELPARAM(hitTest, WM_MOUSEMOVE));
  }

  static constexpr int Left = 200;
  static constexpr int Top = 150;
  PluginDll dll;
  NPPluginFuncs plugin{};
  NPNetscapeFuncs browser{};
  NPP_t instance{};
  NPWindow npWindow{};
  NPStream stream{};
  bool created = false;
  HWND window = nullptr;
};

// Each cursor holds a 32 x 32 and a 16 x 16 monochrome image with the same
// hot spot and a visible hand in it.
TEST_F(PlayerWindow, HandCursorsAreMonochromeWithTheirHotSpots) {
  struct Case {
    int id;
    DWORD hotX;
    DWORD hotY;
  };
  for (const Case& c : {Case{102, 8, 8}, Case{103, 4, 0}}) {
    for (int size : {32, 16}) {
      SCOPED_TRACE(std::to_string(c.id) + " at " + std::to_string(size));
      HANDLE image = LoadImageA(dll.module, MAKEINTRESOURCEA(c.id), IMAGE_CURSOR, size, size, 0);
      ASSERT_NE(image, nullptr);
      ICONINFO info{};
      ASSERT_TRUE(GetIconInfo(static_cast<HICON>(image), &info));
      EXPECT_FALSE(info.fIcon);
      EXPECT_EQ(info.xHotspot, c.hotX);
      EXPECT_EQ(info.yHotspot, c.hotY);
      // Monochrome: no colour bitmap; the mask holds the AND and XOR halves.
      EXPECT_EQ(info.hbmColor, nullptr);
      BITMAP mask{};
      ASSERT_NE(GetObjectA(info.hbmMask, sizeof mask, &mask), 0);
      EXPECT_EQ(mask.bmWidth, size);
      EXPECT_EQ(mask.bmHeight, 2 * size);
      // Opaque pixels (AND bit 0) make the hand: a good part of 16 x 16.
      HDC dc = CreateCompatibleDC(nullptr);
      HGDIOBJ previous = SelectObject(dc, info.hbmMask);
      int opaque = 0;
      for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) opaque += GetPixel(dc, x, y) == RGB(0, 0, 0);
      }
      SelectObject(dc, previous);
      DeleteDC(dc);
      EXPECT_GT(opaque, 100);
      EXPECT_LT(opaque, 16 * 16);
      DeleteObject(info.hbmMask);
      DestroyCursor(static_cast<HCURSOR>(image));
    }
  }
}

// The four menus hold the player's items in its order, each menu in one
// popup; the "not loaded" line is greyed in the resource itself.
TEST_F(PlayerWindow, MenuResourcesHoldThePlayersItems) {
  for (int32_t id : {MenuMovie, MenuStill, MenuNotLoaded, MenuAboutOnly}) {
    SCOPED_TRACE(id);
    HMENU menu = LoadMenuA(dll.module, MAKEINTRESOURCEA(id));
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(GetMenuItemCount(menu), 1);
    HMENU popup = GetSubMenu(menu, 0);
    ASSERT_NE(popup, nullptr);
    const MenuLayout layout = popupMenuLayout(id);
    ASSERT_EQ(GetMenuItemCount(popup), layout.count);
    for (int32_t i = 0; i < layout.count; ++i) {
      const MenuItem& item = layout.items[i];
      const UINT state = GetMenuState(popup, static_cast<UINT>(i), MF_BYPOSITION);
      if (item.command == 0) {
        EXPECT_NE(state & MF_SEPARATOR, 0u) << i;
        continue;
      }
      char text[64] = "";
      GetMenuStringA(popup, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
      EXPECT_EQ(GetMenuItemID(popup, i), static_cast<UINT>(item.command)) << i;
      EXPECT_STREQ(text, item.text);
      EXPECT_EQ((state & MF_GRAYED) != 0, item.command == CommandNotLoaded) << i;
    }
    DestroyMenu(menu);
  }
}

// Over a highlighted button the window shows the pointing hand, over a
// zoomed movie the open hand; elsewhere, and outside the client area, the
// window's own cursor.
TEST_F(PlayerWindow, ShowsTheHandCursors) {
  ASSERT_NO_FATAL_FAILURE(open(buttonMovie(), {"play"}, {"false"}));
  const HCURSOR arrow = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));
  SendMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(50, 50));
  EXPECT_EQ(setCursorMessage(HTCLIENT), 1);
  EXPECT_EQ(GetCursor(), libraryCursor(103));
  EXPECT_EQ(statusTexts.back(), "pressed");

  SendMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(statusTexts.back(), "(none)");
  setCursorMessage(HTCLIENT);
  EXPECT_EQ(GetCursor(), arrow);

  SendMessageA(window, WM_COMMAND, CommandZoomIn, 0);
  EXPECT_EQ(setCursorMessage(HTCLIENT), 1);
  EXPECT_EQ(GetCursor(), libraryCursor(102));
  SetCursor(arrow);
  setCursorMessage(HTCAPTION);
  EXPECT_EQ(GetCursor(), arrow);
  SendMessageA(window, WM_COMMAND, CommandShowAll, 0);
  setCursorMessage(HTCLIENT);
  EXPECT_EQ(GetCursor(), arrow);
}

// Mouse input on its own thread: moves and button changes at window
// points, with pauses between them.
struct Gesture {
  struct Step {
    int x;
    int y;
    DWORD button;  // MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP or 0
    DWORD pause;
  };
  std::vector<Step> steps;
  DWORD downTime = 0;
  DWORD upTime = 0;
};

DWORD WINAPI playGesture(void* parameter) {
  auto& gesture = *static_cast<Gesture*>(parameter);
  const int width = GetSystemMetrics(SM_CXSCREEN);
  const int height = GetSystemMetrics(SM_CYSCREEN);
  for (const Gesture::Step& step : gesture.steps) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = ((200 + step.x) * 65536 + width - 1) / width;
    input.mi.dy = ((150 + step.y) * 65536 + height - 1) / height;
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | step.button;
    if (step.button == MOUSEEVENTF_LEFTDOWN) gesture.downTime = GetTickCount();
    if (step.button == MOUSEEVENTF_LEFTUP) gesture.upTime = GetTickCount();
    SendInput(1, &input, sizeof input);
    Sleep(step.pause);
  }
  return 0;
}

void perform(Gesture& gesture) {
  HANDLE thread = CreateThread(nullptr, 0, playGesture, &gesture, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  while (MsgWaitForMultipleObjects(1, &thread, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0) pumpFor(1);
  CloseHandle(thread);
  pumpFor(100);
}

int countRequests(const std::string& url) {
  int n = 0;
  for (const Request& r : requests) n += r.url == url;
  return n;
}

// Released over the button, its link opens; dragged off and released
// elsewhere, nothing runs; dragged off and back, it opens again.
TEST_F(PlayerWindow, APressRunsTheButtonOnlyWhenReleasedOverIt) {
  ASSERT_NO_FATAL_FAILURE(open(buttonMovie(), {"play"}, {"false"}));
  struct Case {
    const char* name;
    std::vector<Gesture::Step> steps;
    int opened;
  };
  const DWORD down = MOUSEEVENTF_LEFTDOWN;
  const DWORD up = MOUSEEVENTF_LEFTUP;
  const Case cases[] = {
      {"released over it", {{50, 50, 0, 50}, {50, 50, down, 100}, {55, 55, 0, 100}, {55, 55, up, 50}}, 1},
      {"dragged off", {{50, 50, 0, 50}, {50, 50, down, 100}, {95, 95, 0, 100}, {95, 95, up, 50}}, 0},
      {"dragged off the window", {{50, 50, 0, 50}, {50, 50, down, 100}, {150, 150, 0, 100}, {150, 150, up, 50}}, 0},
      {"dragged off and back",
       {{50, 50, 0, 50}, {50, 50, down, 100}, {95, 95, 0, 100}, {45, 45, 0, 100}, {45, 45, up, 50}},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    requests.clear();
    Gesture gesture{c.steps};
    ASSERT_NO_FATAL_FAILURE(perform(gesture));
    EXPECT_EQ(countRequests("pressed"), c.opened);
  }
}

// A zoomed movie follows a drag with the primary button: dragged up and to
// the left by 60 pixels, the window shows what lay 60 pixels further down
// and to the right.
TEST_F(PlayerWindow, ADragPansAZoomedMovie) {
  const auto square = [](int id, const char* colour, int x, int y) {
    const auto px = [](int v) { return std::to_string(v) + "px"; };
    return "shape " + std::to_string(id) + " { fill solid " + colour + "; moveto " + px(x) + " " + px(y) +
           " fill0 1; lineto " + px(x + 50) + " " + px(y) + "; lineto " + px(x + 50) + " " + px(y + 50) +
           "; lineto " + px(x) + " " + px(y + 50) + "; close }\n";
  };
  ASSERT_NO_FATAL_FAILURE(open(compileMovie("movie rect 0 100px 0 100px\n" + square(1, "#ff0000", 0, 0) +
                                            square(2, "#00ff00", 50, 0) + square(3, "#0000ff", 0, 50) +
                                            square(4, "#ffff00", 50, 50) +
                                            "place 1 1\nplace 2 2\nplace 3 3\nplace 4 4\nframe\n"),
                               {"quality"}, {"low"}));
  const auto shown = [&](int x, int y) {
    HDC dc = GetDC(window);
    const COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return c;
  };
  SendMessageA(window, WM_COMMAND, CommandZoomIn, 0);  // about the menu point (0, 0)
  pumpFor(100);
  EXPECT_EQ(shown(90, 90), RGB(255, 0, 0));
  const DWORD down = MOUSEEVENTF_LEFTDOWN;
  Gesture gesture{{{80, 80, 0, 50}, {80, 80, down, 50}, {50, 50, 0, 50}, {20, 20, 0, 300}, {20, 20, MOUSEEVENTF_LEFTUP, 50}}};
  ASSERT_NO_FATAL_FAILURE(perform(gesture));
  EXPECT_EQ(shown(10, 10), RGB(255, 0, 0));
  EXPECT_EQ(shown(90, 90), RGB(255, 255, 0));
}

// While the button is held the window procedure polls the mouse instead of
// returning to the message loop, and steps the movie's frames itself.
TEST_F(PlayerWindow, TheMovieKeepsPlayingWhileAButtonIsHeld) {
  ASSERT_NO_FATAL_FAILURE(open(buttonMovie()));
  requests.clear();
  Gesture gesture{{{50, 50, 0, 50}, {50, 50, MOUSEEVENTF_LEFTDOWN, 600}, {50, 50, MOUSEEVENTF_LEFTUP, 50}}};
  ASSERT_NO_FATAL_FAILURE(perform(gesture));
  int framesWhileHeld = 0;
  for (const Request& r : requests) {
    if (r.url.compare(0, 5, "frame") == 0 && r.time > gesture.downTime + 50 && r.time < gesture.upTime) {
      ++framesWhileHeld;
    }
  }
  EXPECT_GE(framesWhileHeld, 4);
  EXPECT_EQ(countRequests("pressed"), 1);
}

}  // namespace
}  // namespace lmr
