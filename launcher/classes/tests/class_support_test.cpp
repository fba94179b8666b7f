// The class layer's string, application object and popup menu.
#include <gtest/gtest.h>

#include <cstring>

#include "launcher/classes/class_app.h"
#include "launcher/classes/class_menu.h"
#include "launcher/classes/class_string.h"

namespace tmb {
namespace {

// The buffer is asked for at the current length of 23. The 18-character short form is copied into
// it with its terminator, so ReleaseBuffer with no length must take the length from that
// terminator.
TEST(ClassString, BufferWrittenBySystemCallThenReleased) {
  CString text("C:\\Long Folder\\file.tmx");
  const int longLength = text.GetLength();
  char* buffer = text.GetBuffer(longLength);
  std::strcpy(buffer, "C:\\LONG~1\\FILE.TMX");
  text.ReleaseBuffer();
  EXPECT_STREQ(text, "C:\\LONG~1\\FILE.TMX");
  EXPECT_EQ(text.GetLength(), 18);

  // A length given explicitly, and one past the buffer, which is cut.
  std::memcpy(text.GetBuffer(40), "ABCDEF", 6);
  // Only 3 of the 6 copied bytes become the string, because the given length wins over what the
  // buffer holds.
  text.ReleaseBuffer(3);
  EXPECT_STREQ(text, "ABC");
  // Asking for 2 on a 3-character string and then releasing with 500 leaves the length at 3, not
  // 500.
  text.GetBuffer(2);
  text.ReleaseBuffer(500);
  EXPECT_EQ(text.GetLength(), 3);

  // A null pointer builds an empty string, and appending null below leaves the text as it was.
  CString empty(nullptr);
  EXPECT_TRUE(empty.IsEmpty());
  empty += "tamble.exe ";
  empty += nullptr;
  EXPECT_STREQ(empty, "tamble.exe ");
  empty.Empty();
  EXPECT_EQ(empty.GetLength(), 0);
}

// The test expects no application to be current before it runs and none after the scope ends, so
// it must not run while another application object lives.
TEST(ClassApp, CurrentWhileItLives) {
  CWinApp* before = AfxGetApp();
  {
    CWinApp app("test");
    EXPECT_EQ(AfxGetApp(), &app);
    EXPECT_STREQ(app.m_pszAppName, "test");
  }
  EXPECT_EQ(AfxGetApp(), nullptr);
  EXPECT_EQ(before, nullptr);
}

// AppendMenu fails before CreatePopupMenu, and a second create fails too. The handle is kept so
// that IsMenu can show the destructor destroyed the menu.
TEST(ClassMenu, ItemsInOrderAndDestroyedWithTheObject) {
  HMENU handle = nullptr;
  {
    CMenu menu;
    EXPECT_FALSE(menu.AppendMenu(MF_STRING, 1, "early"));
    ASSERT_TRUE(menu.CreatePopupMenu());
    EXPECT_FALSE(menu.CreatePopupMenu());
    ASSERT_TRUE(menu.AppendMenu(MF_STRING, 1000, "Launch It."));
    ASSERT_TRUE(menu.AppendMenu(MF_SEPARATOR));
    ASSERT_TRUE(menu.AppendMenu(MF_STRING, 1001, "About"));
    handle = menu.m_hMenu;
    ASSERT_EQ(GetMenuItemCount(handle), 3);
    char text[32];
    GetMenuStringA(handle, 0, text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ(text, "Launch It.");
    EXPECT_EQ(GetMenuItemID(handle, 0), 1000u);
    // The separator at position 1 has no text, so it is recognised by its state flag.
    EXPECT_TRUE((GetMenuState(handle, 1, MF_BYPOSITION) & MF_SEPARATOR) != 0);
    EXPECT_EQ(GetMenuItemID(handle, 2), 1001u);
  }
  EXPECT_FALSE(IsMenu(handle));
}

}  // namespace
}  // namespace tmb
