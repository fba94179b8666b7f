// Subclassing and message maps of the class layer, on real windows.
#include "launcher/classes/class_window.h"

#include <gtest/gtest.h>

#include <vector>

#include "launcher/classes/class_paint.h"

namespace tmb {
namespace {

// These message numbers lie at or above WM_APP, which originalProc records and answers with 7, so
// each test can tell whether a message reached the replaced procedure.
constexpr UINT MsgHandled = WM_APP + 1;
constexpr UINT MsgPassedOn = WM_APP + 2;
constexpr UINT MsgBaseOnly = WM_APP + 3;
constexpr UINT CommandMapped = 42;

// What the window's own procedure saw before and under the hook.
std::vector<UINT> originalSaw;

// Records application messages and WM_COMMAND and answers them with 7; creation, painting and
// everything else go to DefWindowProcA.
LRESULT CALLBACK originalProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message >= WM_APP || message == WM_COMMAND) {
    originalSaw.push_back(message);
    return 7;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// One visible parent for every test window: destroying a visible
// top-level window costs Wine seconds without a window manager.
HWND sharedParent() {
  static HWND parent = nullptr;
  if (parent == nullptr) {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "classLayerParent";
    RegisterClassA(&windowClass);
    parent = CreateWindowA("classLayerParent", "", WS_POPUP | WS_VISIBLE, 900, 0, 100, 100, nullptr, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
  }
  return parent;
}

struct PlainWindow {
  HWND handle = nullptr;
  // Registering the class again for each window fails after the first time, which is harmless
  // because the class stays registered with the same procedure.
  PlainWindow() {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = originalProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "classLayerTest";
    RegisterClassA(&windowClass);
    handle = CreateWindowA("classLayerTest", "", WS_CHILD | WS_VISIBLE, 0, 0, 40, 30, sharedParent(), nullptr,
                           GetModuleHandleA(nullptr), nullptr);
    // Cleared so each test starts with no records left from an earlier window.
    originalSaw.clear();
  }
  ~PlainWindow() {
    if (IsWindow(handle)) DestroyWindow(handle);
  }
};

class BaseWindow : public CWnd {
 public:
  // Chains to CWnd's empty map, so a message not found here goes on to the replaced procedure.
  const MessageMap* GetMessageMap() const override {
    static const MessageMapEntry entries[] = {
        {MsgBaseOnly, 0, [](CWnd&, WPARAM, LPARAM) -> LRESULT { return 3; }},
    };
    static const MessageMap map{CWnd::GetMessageMap(), entries, 1};
    return &map;
  }
};

// Keeps the replaced procedure in a field of its own, as the applet window
// does, and answers from its map.
class TestWindow : public BaseWindow {
 public:
  WNDPROC previous = nullptr;
  int handled = 0;
  UINT lastCommand = 0;

  // UnsubclassWindow on an object whose window was already destroyed just returns null, so this
  // also holds after DestroyWindow.
  ~TestWindow() override { UnsubclassWindow(); }
  // SubclassWindow stores the replaced procedure in this field, where the first test reads it back
  // as originalProc.
  WNDPROC* GetSuperWndProcAddr() override { return &previous; }
  const MessageMap* GetMessageMap() const override {
    // Default hands MsgHandled to originalProc, which records it and answers 7, so the handler
    // returns 107.
    static const MessageMapEntry entries[] = {
        {MsgHandled, 0,
         [](CWnd& w, WPARAM, LPARAM) -> LRESULT {
           ++static_cast<TestWindow&>(w).handled;
           // The replaced procedure still sees the message when asked to.
           return 100 + w.Default();
         }},
        {WM_COMMAND, CommandMapped,
         [](CWnd& w, WPARAM wParam, LPARAM) -> LRESULT {
           static_cast<TestWindow&>(w).lastCommand = LOWORD(wParam);
           return 0;
         }},
    };
    // Chained to BaseWindow's map, so MsgBaseOnly, which none of these entries matches, is
    // answered with 3 from the base.
    static const MessageMap map{BaseWindow::GetMessageMap(), entries, 2};
    return &map;
  }
};

// MsgPassedOn matches no entry at either level and reaches originalProc. After unhooking, the
// window's procedure is originalProc again and the handler count stays 1.
TEST(ClassWindow, MapHandlesItsMessagesAndPassesTheRestOn) {
  PlainWindow plain;
  TestWindow window;
  ASSERT_TRUE(window.SubclassWindow(plain.handle));
  EXPECT_EQ(window.m_hWnd, plain.handle);
  EXPECT_EQ(window.previous, &originalProc);
  EXPECT_EQ(CWnd::FromHandlePermanent(plain.handle), &window);

  EXPECT_EQ(SendMessageA(plain.handle, MsgHandled, 0, 0), 107);
  EXPECT_EQ(window.handled, 1);
  EXPECT_EQ(SendMessageA(plain.handle, MsgPassedOn, 0, 0), 7);
  EXPECT_EQ(SendMessageA(plain.handle, MsgBaseOnly, 0, 0), 3);
  // Commands match by id: another id goes to the window's own procedure.
  SendMessageA(plain.handle, WM_COMMAND, CommandMapped, 0);
  EXPECT_EQ(window.lastCommand, CommandMapped);
  SendMessageA(plain.handle, WM_COMMAND, CommandMapped + 1, 0);
  EXPECT_EQ(window.lastCommand, CommandMapped);
  // MsgHandled is recorded through Default, MsgPassedOn through a miss in the map, and WM_COMMAND
  // only from the unmapped id. MsgBaseOnly is absent because the base handler answers without
  // calling Default.
  EXPECT_EQ(originalSaw, (std::vector<UINT>{MsgHandled, MsgPassedOn, WM_COMMAND}));

  EXPECT_EQ(window.UnsubclassWindow(), plain.handle);
  EXPECT_EQ(window.m_hWnd, nullptr);
  EXPECT_EQ(window.previous, nullptr);
  EXPECT_EQ(CWnd::FromHandlePermanent(plain.handle), nullptr);
  EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrA(plain.handle, GWLP_WNDPROC)), &originalProc);
  EXPECT_EQ(SendMessageA(plain.handle, MsgHandled, 0, 0), 7);
  EXPECT_EQ(window.handled, 1);
}

TEST(ClassWindow, HookRefusedForNoWindowOrOneAlreadyHooked) {
  PlainWindow plain;
  TestWindow first;
  TestWindow second;
  EXPECT_FALSE(first.SubclassWindow(nullptr));
  // The test expects this handle value to name no window. Both refusals leave m_hWnd null.
  EXPECT_FALSE(first.SubclassWindow(reinterpret_cast<HWND>(static_cast<INT_PTR>(0x7FF0))));
  EXPECT_EQ(first.m_hWnd, nullptr);
  ASSERT_TRUE(first.SubclassWindow(plain.handle));
  // The second object is refused while the first holds the window, and lookup by handle still
  // finds the first.
  EXPECT_FALSE(second.SubclassWindow(plain.handle));
  EXPECT_EQ(CWnd::FromHandlePermanent(plain.handle), &first);
  // The desktop belongs to another process: its procedure stays.
  EXPECT_FALSE(second.SubclassWindow(GetDesktopWindow()));
  EXPECT_EQ(second.m_hWnd, nullptr);
}

TEST(ClassWindow, DestroyedWindowDetachesAndObjectEndUnhooks) {
  PlainWindow plain;
  {
    TestWindow window;
    ASSERT_TRUE(window.SubclassWindow(plain.handle));
    DestroyWindow(plain.handle);
    EXPECT_EQ(window.m_hWnd, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(plain.handle), nullptr);
    EXPECT_EQ(window.UnsubclassWindow(), nullptr);
  }
  // The second half lets a hooked object go out of scope while its window lives on: TestWindow's
  // destructor puts originalProc back.
  PlainWindow other;
  {
    TestWindow window;
    ASSERT_TRUE(window.SubclassWindow(other.handle));
  }
  EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrA(other.handle, GWLP_WNDPROC)), &originalProc);
}

// Paints its client area red through a paint context.
class RedWindow : public CWnd {
 public:
  const MessageMap* GetMessageMap() const override {
    static const MessageMapEntry entries[] = {
        {WM_PAINT, 0,
         [](CWnd& w, WPARAM, LPARAM) -> LRESULT {
           // The paint context is what leaves the update region empty; the handler only fills the
           // window's 40 by 30 client area with red.
           CPaintDC dc(w);
           HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
           RECT all{0, 0, 40, 30};
           FillRect(dc.m_hDC, &all, red);
           DeleteObject(red);
           return 0;
         }},
    };
    static const MessageMap map{CWnd::GetMessageMap(), entries, 1};
    return &map;
  }
};

// Invalidate leaves an update region, and UpdateWindow sends WM_PAINT at once through the hooked
// procedure. An empty region afterwards therefore shows that the map's handler ran through
// CPaintDC.
TEST(ClassWindow, PaintContextValidatesWhatItPainted) {
  PlainWindow plain;
  RedWindow window;
  ASSERT_TRUE(window.SubclassWindow(plain.handle));
  window.Invalidate();
  RECT update{};
  EXPECT_TRUE(GetUpdateRect(plain.handle, &update, FALSE));
  window.UpdateWindow();
  EXPECT_FALSE(GetUpdateRect(plain.handle, &update, FALSE));
  // The object's ClientToScreen must add the same screen offset the system gives for the client
  // origin, so (3, 4) becomes origin plus (3, 4).
  POINT point{3, 4};
  POINT origin{0, 0};
  ClientToScreen(plain.handle, &origin);
  ASSERT_TRUE(window.ClientToScreen(point));
  EXPECT_EQ(point.x, origin.x + 3);
  EXPECT_EQ(point.y, origin.y + 4);
}

}  // namespace
}  // namespace tmb
