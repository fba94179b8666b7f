// Applet instances as a browser drives them: records from the browser's
// allocator, the window hook and its end, painting, printing, and calls a
// careless browser makes.
#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

#include "launcher/tests/applet_browser.h"

namespace tmb {
namespace {

using test::AppletBrowser;
using test::browserCalls;

class AppletInstanceTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(browser.open()); }
  void TearDown() override { browser.close(); }

  WNDPROC procedureOf(HWND window) {
    return reinterpret_cast<WNDPROC>(GetWindowLongPtrA(window, GWLP_WNDPROC));
  }

  AppletBrowser browser;
};

// Follows one record through its whole life. NPP_New takes exactly one block from the browser's
// allocator, a stream gets that same record as its pdata and is switched to NP_ASFILE, writes are
// taken whole, and NPP_Destroy frees the block once and clears pdata.
TEST_F(AppletInstanceTest, RecordFromTheBrowsersAllocatorAndBack) {
  NPP_t instance{};
  EXPECT_EQ(browser.newApplet(instance, {}), NPERR_NO_ERROR);
  EXPECT_NE(instance.pdata, nullptr);
  EXPECT_EQ(browserCalls().allocations, 1);
  NPStream stream{};
  uint16 type = NP_NORMAL;
  char mime[] = "application/x-tamble";
  EXPECT_EQ(browser.plugin.newstream(&instance, mime, &stream, 0, &type), NPERR_NO_ERROR);
  EXPECT_EQ(type, NP_ASFILE);
  EXPECT_EQ(stream.pdata, instance.pdata);
  // The plug-in reports this fixed amount from writeready, and write is expected to claim all 10
  // bytes, so a browser never has to send any data again.
  EXPECT_EQ(browser.plugin.writeready(&instance, &stream), 0x0FFFFFFF);
  char bytes[10] = {};
  EXPECT_EQ(browser.plugin.write(&instance, &stream, 0, 10, bytes), 10);
  EXPECT_EQ(browser.plugin.destroystream(&instance, &stream, NPRES_DONE), NPERR_NO_ERROR);
  EXPECT_EQ(browser.destroy(instance), NPERR_NO_ERROR);
  EXPECT_EQ(instance.pdata, nullptr);
  EXPECT_EQ(browserCalls().frees, 1);
  // A second destroy finds no record and changes nothing.
  EXPECT_EQ(browser.destroy(instance), NPERR_NO_ERROR);
  EXPECT_EQ(browserCalls().frees, 1);
}

// Every entry with no instance, with one the browser destroyed already,
// with a record pointer the plug-in never made, and with one whose
// allocation failed (NPP_New then answers out-of-memory and leaves the
// instance without record).
TEST_F(AppletInstanceTest, NullStaleAndRecordlessInstancesAreRefused) {
  NPP_t destroyed{};
  ASSERT_EQ(browser.newApplet(destroyed, {}), NPERR_NO_ERROR);
  // Once destroyed, the instance's pdata has been cleared, so the old pointer is written back to
  // act like a browser that kept using a dead instance.
  void* staleRecord = destroyed.pdata;
  browser.destroy(destroyed);
  destroyed.pdata = staleRecord;
  int foreignRecord[8] = {};
  // The record pointer aims at zeroed memory the plug-in never allocated.
  NPP_t foreign{foreignRecord, nullptr};
  // With the allocator failing, NPP_New must answer out-of-memory even with autostart set. The
  // flag is reset right after, so later allocations succeed again.
  browserCalls().failAllocations = true;
  NPP_t unallocated{};
  EXPECT_EQ(browser.newApplet(unallocated, {{"autostart", "true"}}), NPERR_OUT_OF_MEMORY_ERROR);
  EXPECT_EQ(unallocated.pdata, nullptr);
  browserCalls().failAllocations = false;
  char mime[] = "application/x-tamble";
  EXPECT_EQ(browser.plugin.newp(mime, nullptr, NP_EMBED, 0, nullptr, nullptr, nullptr),
            NPERR_INVALID_INSTANCE_ERROR);

  HWND embed = browser.embedWindow(0, 0, 60, 40);
  // Kept so that after the loop the test can show that none of the refused setWindow calls hooked
  // the embed.
  const WNDPROC own = procedureOf(embed);
  for (NPP_t* instance : {&destroyed, &foreign, &unallocated}) {
    EXPECT_EQ(browser.setWindow(*instance, embed), NPERR_GENERIC_ERROR);
    NPStream stream{};
    uint16 type = NP_NORMAL;
    EXPECT_EQ(browser.plugin.newstream(instance, mime, &stream, 0, &type), NPERR_INVALID_INSTANCE_ERROR);
    EXPECT_EQ(stream.pdata, nullptr);
    // asfile and print return nothing, so the only check is that they come back. pluginPrinted
    // staying 1 shows that print left the structure alone.
    browser.plugin.asfile(instance, &stream, "C:\\x.tmx");
    NPPrint full{};
    full.mode = NP_FULL;
    full.print.fullPrint.pluginPrinted = 1;
    browser.plugin.print(instance, &full);
    EXPECT_EQ(full.print.fullPrint.pluginPrinted, 1);
    // Destroying a refused instance still answers no error.
    EXPECT_EQ(browser.destroy(*instance), NPERR_NO_ERROR);
  }
  EXPECT_EQ(procedureOf(embed), own);
  EXPECT_EQ(browser.setWindow(destroyed, nullptr), NPERR_GENERIC_ERROR);
  EXPECT_EQ(browser.plugin.setwindow(nullptr, nullptr), NPERR_GENERIC_ERROR);
  NPWindow record{};
  EXPECT_EQ(browser.plugin.setwindow(nullptr, &record), NPERR_INVALID_INSTANCE_ERROR);
  EXPECT_EQ(browser.plugin.newstream(nullptr, mime, nullptr, 0, nullptr), NPERR_INVALID_INSTANCE_ERROR);
  browser.plugin.asfile(nullptr, nullptr, nullptr);
  browser.plugin.print(nullptr, nullptr);
  EXPECT_EQ(browser.plugin.destroy(nullptr, nullptr), NPERR_INVALID_INSTANCE_ERROR);
  // Still exactly one free: the stale, foreign and unallocated instances never give anything back
  // to the allocator.
  EXPECT_EQ(browserCalls().frees, 1);
}

TEST_F(AppletInstanceTest, WindowRecordWithoutHandleBeforeAndAfterHooking) {
  NPP_t instance{};
  ASSERT_EQ(browser.newApplet(instance, {}), NPERR_NO_ERROR);
  HWND embed = browser.embedWindow(0, 0, 60, 40);
  // A changed procedure means the plug-in hooked the window, and the same value back means it
  // unhooked it.
  const WNDPROC own = procedureOf(embed);
  // Before any hook: nothing to end, and the launcher stays.
  EXPECT_EQ(browser.setWindow(instance, nullptr), NPERR_NO_ERROR);
  ASSERT_EQ(browser.setWindow(instance, embed), NPERR_NO_ERROR);
  EXPECT_NE(procedureOf(embed), own);
  // Choice 0 opens the menu and closes it with Escape, so true only shows that the hooked window
  // answers a press.
  EXPECT_TRUE(test::chooseFromMenu(embed, POINT{10, 10}, 0));
  // The same window again only repaints.
  EXPECT_EQ(browser.setWindow(instance, embed), NPERR_NO_ERROR);

  // After the hook: the window gets its own procedure back and the
  // launcher ends, so the menu no longer opens, not even on a new window.
  EXPECT_EQ(browser.setWindow(instance, nullptr), NPERR_NO_ERROR);
  EXPECT_EQ(procedureOf(embed), own);
  EXPECT_FALSE(test::chooseFromMenu(embed, POINT{10, 10}, 0));
  HWND later = browser.embedWindow(0, 50, 60, 40);
  EXPECT_EQ(browser.setWindow(instance, later), NPERR_NO_ERROR);
  // The new window is hooked, since its procedure differs from the one embed got back, yet the
  // menu stays shut. Destroy then restores its procedure too.
  EXPECT_NE(procedureOf(later), procedureOf(embed));
  EXPECT_FALSE(test::chooseFromMenu(later, POINT{10, 10}, 0));
  EXPECT_EQ(browser.destroy(instance), NPERR_NO_ERROR);
  EXPECT_EQ(procedureOf(later), procedureOf(embed));
}

TEST_F(AppletInstanceTest, HookFailureShowsTheOneMessageBox) {
  NPP_t instance{};
  ASSERT_EQ(browser.newApplet(instance, {}), NPERR_NO_ERROR);
  {
    // A handle that names no window cannot be hooked.
    test::MessageBoxWatch box("Tamble Launcher");
    // The scope makes the watch end before any real window is made.
    EXPECT_EQ(browser.setWindow(instance, reinterpret_cast<HWND>(static_cast<INT_PTR>(0x7FF0))),
              NPERR_GENERIC_ERROR);
    // closed() waits for the watcher thread. The ASSERT keeps the text from being checked when no
    // box came.
    ASSERT_TRUE(box.closed());
    EXPECT_EQ(box.text, "SubclassWindow Failed");
  }
  // The unhooked object stays: a real window later is only asked to
  // repaint, and stays unhooked.
  HWND embed = browser.embedWindow(0, 0, 60, 40);
  const WNDPROC own = procedureOf(embed);
  EXPECT_EQ(browser.setWindow(instance, embed), NPERR_NO_ERROR);
  // After the failed hook, a real window is not hooked either. It is only repainted.
  EXPECT_EQ(procedureOf(embed), own);
  EXPECT_FALSE(test::chooseFromMenu(embed, POINT{10, 10}, 0));
  EXPECT_EQ(browser.destroy(instance), NPERR_NO_ERROR);
}

// Reads a window's client pixels as the screen shows them.
struct ClientPixels {
  std::vector<DWORD> pixels;
  int width = 0;
  // Copies the client area as shown on screen into a 32-bit DIB section and keeps the pixels in
  // row order.
  explicit ClientPixels(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    width = client.right;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = client.right;
    // A negative height makes the DIB top-down, so row y starts at index y * width.
    info.bmiHeader.biHeight = -client.bottom;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC screen = GetDC(window);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, client.right, client.bottom, screen, 0, 0, SRCCOPY);
    // GDI may batch the BitBlt, so the bits are read only after this flush.
    GdiFlush();
    const auto* words = static_cast<const DWORD*>(bits);
    pixels.assign(words, words + client.right * client.bottom);
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(window, screen);
  }
  // Each DWORD holds blue, green, red and an unused byte from low to high, so masking leaves
  // 0xRRGGBB. For example, (15, 11) in an 80-wide window is index 11 * 80 + 15 = 895.
  DWORD at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)] & 0xFFFFFF; }
};

TEST_F(AppletInstanceTest, PaintsTheIconAtFiveFive) {
  NPP_t instance{};
  ASSERT_EQ(browser.newApplet(instance, {}), NPERR_NO_ERROR);
  HWND embed = browser.embedWindow(10, 10, 80, 60);
  ASSERT_EQ(browser.setWindow(instance, embed), NPERR_NO_ERROR);
  // Lets the hooked window handle its WM_PAINT before the screen is read.
  test::pumpMessages();
  ClientPixels shown(embed);
  struct Pixel {
    int iconX;
    int iconY;
    DWORD rgb;  // 0xRRGGBB
    const char* what;
  };
  // Coordinates are relative to the icon, which is drawn at client (5, 5). The close box at icon
  // (25, 6) is therefore read at client (30, 11).
  const Pixel pixels[] = {
      {0, 0, 0xFFFFFF, "transparent corner shows the window"},
      {1, 3, 0x000000, "frame"},
      {10, 6, 0x000080, "title bar"},
      {25, 6, 0xC0C0C0, "close box"},
      {3, 20, 0xFFFFFF, "client area"},
      {4, 15, 0x000000, "the a of applet"},
      {30, 28, 0x808080, "shadow"},
  };
  for (const Pixel& p : pixels) {
    EXPECT_EQ(shown.at(5 + p.iconX, 5 + p.iconY), p.rgb) << p.what;
  }
  // (3, 3) lies above and to the left of the icon, so the window's white shows there.
  EXPECT_EQ(shown.at(3, 3), 0xFFFFFFu) << "left of the icon";

  // Another window later is not hooked: only the first one repaints.
  HWND other = browser.embedWindow(100, 10, 80, 60);
  const WNDPROC own = procedureOf(other);
  // The instance already hooked embed, so other keeps its own procedure and gets no menu, while
  // embed still answers.
  EXPECT_EQ(browser.setWindow(instance, other), NPERR_NO_ERROR);
  EXPECT_EQ(procedureOf(other), own);
  EXPECT_FALSE(test::chooseFromMenu(other, POINT{10, 10}, 0));
  EXPECT_TRUE(test::chooseFromMenu(embed, POINT{10, 10}, 0));
  browser.destroy(instance);
}

TEST_F(AppletInstanceTest, PrintingFullPageAndEmbedded) {
  NPP_t instance{};
  ASSERT_EQ(browser.newApplet(instance, {}), NPERR_NO_ERROR);
  NPPrint full{};
  full.mode = NP_FULL;
  full.print.fullPrint.pluginPrinted = 1;
  browser.plugin.print(&instance, &full);
  // Setting pluginPrinted to 0 hands a full-page print back to the browser.
  EXPECT_EQ(full.print.fullPrint.pluginPrinted, 0) << "the browser prints a full-page applet";

  // The print context: a white 100 x 80 bitmap with a blue current brush.
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = 100;
  info.bmiHeader.biHeight = -80;
  info.bmiHeader.biPlanes = 1;
  // A 24-bit DIB, so GetPixel returns plain RGB values to compare against.
  info.bmiHeader.biBitCount = 24;
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ previousBitmap = SelectObject(dc, bitmap);
  PatBlt(dc, 0, 0, 100, 80, WHITENESS);
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  HGDIOBJ previousBrush = SelectObject(dc, blue);
  // The pen is recorded so the test can check that the plug-in reselects whatever pen it replaced.
  HGDIOBJ penBefore = GetCurrentObject(dc, OBJ_PEN);

  NPPrint embedded{};
  embedded.mode = NP_EMBED;
  // The rectangle covers x 10..59 and y 20..49. Its corners get the grey outline and (30, 35)
  // inside is filled with the dc's current blue brush. (60, 35), (30, 50) and (9, 20) lie just
  // outside and stay white.
  embedded.print.embedPrint.window.x = 10;
  embedded.print.embedPrint.window.y = 20;
  embedded.print.embedPrint.window.width = 50;
  embedded.print.embedPrint.window.height = 30;
  embedded.print.embedPrint.platformPrint = dc;
  browser.plugin.print(&instance, &embedded);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), penBefore) << "the previous pen is back";

  struct Pixel {
    int x;
    int y;
    COLORREF colour;
  };
  const Pixel pixels[] = {
      {10, 20, RGB(128, 128, 128)}, {59, 20, RGB(128, 128, 128)}, {10, 49, RGB(128, 128, 128)},
      {59, 49, RGB(128, 128, 128)}, {30, 35, RGB(0, 0, 255)},     {60, 35, RGB(255, 255, 255)},
      {30, 50, RGB(255, 255, 255)}, {9, 20, RGB(255, 255, 255)},
  };
  for (const Pixel& p : pixels) EXPECT_EQ(GetPixel(dc, p.x, p.y), p.colour) << p.x << "," << p.y;

  // The context in the window field, as some browsers handed it: the same
  // outline, here at the origin.
  PatBlt(dc, 0, 0, 100, 80, WHITENESS);
  embedded.print.embedPrint.platformPrint = nullptr;
  embedded.print.embedPrint.window.window = dc;
  embedded.print.embedPrint.window.x = 0;
  embedded.print.embedPrint.window.y = 0;
  browser.plugin.print(&instance, &embedded);
  // At the origin a 50 x 30 outline ends at (49, 29), so (50, 30) stays white.
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(128, 128, 128));
  EXPECT_EQ(GetPixel(dc, 49, 29), RGB(128, 128, 128));
  EXPECT_EQ(GetPixel(dc, 50, 30), RGB(255, 255, 255));

  // No context at all: nothing drawn, nothing crashes.
  embedded.print.embedPrint.window.window = nullptr;
  browser.plugin.print(&instance, &embedded);
  // Selects the original objects back into the dc before deleting, because GDI objects are not
  // deleted while selected.
  SelectObject(dc, previousBrush);
  DeleteObject(blue);
  SelectObject(dc, previousBitmap);
  DeleteObject(bitmap);
  DeleteDC(dc);
  browser.destroy(instance);
}

}  // namespace
}  // namespace tmb
