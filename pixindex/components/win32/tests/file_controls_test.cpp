// The file-system components on real folders: the file list's masks, the
// folder list's entries and moves, change days, and pictures from files.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "pixindex/components/tests/bmp_fixtures.h"
#include "pixindex/components/win32/file_controls.h"
#include "pixindex/components/win32/form.h"
#include "pixindex/components/win32/picture_controls.h"

namespace components {
namespace {

using Strings = std::vector<std::string>;

// A scratch folder and a form holding a folder list, a file list and a
// label, linked as a program links them.
class ComponentsFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    folder_ = std::string(temp) + "pxm_components_" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(folder_.c_str(), nullptr);
    dirs_.SetFileList(&files_);
    dirs_.SetDirLabel(&label_, 161);
    form_.CreateWindows();
  }
  void TearDown() override { Remove(folder_); }
  static void Remove(const std::string& path) {
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((path + "\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
      do {
        const std::string name = found.cFileName;
        if (name == "." || name == "..") continue;
        const std::string child = path + "\\" + name;
        SetFileAttributesA(child.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
          Remove(child);
        } else {
          DeleteFileA(child.c_str());
        }
      } while (FindNextFileA(search, &found));
      FindClose(search);
    }
    RemoveDirectoryA(path.c_str());
  }
  void Make(const Strings& names) {
    for (const std::string& name : names) {
      const std::string path = folder_ + "\\" + name;
      if (name.back() == '\\') {
        CreateDirectoryA(path.c_str(), nullptr);
      } else {
        std::ofstream(path) << "x";
      }
    }
  }

  std::string folder_;
  TForm form_{"Form", {0, 0, 400, 300}, FormStyle{"TComponentsTestForm"}};
  TDirectoryListBox dirs_{&form_, "Dirs", {0, 0, 150, 200}, 10};
  TFileListBox files_{&form_, "Files", {160, 0, 150, 200}, 11};
  TLabel label_{&form_, "Label", {0, 210, 161, 16}, 12};
};

TEST_F(ComponentsFiles, FileListMasks) {
  Make({"b.GIF", "a.jpg", "c.jpeg", "Z.gif", "notes.txt", "hidden.gif", "system.gif", "old.gif\\", "sub\\"});
  SetFileAttributesA((folder_ + "\\hidden.gif").c_str(), FILE_ATTRIBUTE_HIDDEN);
  SetFileAttributesA((folder_ + "\\system.gif").c_str(), FILE_ATTRIBUTE_SYSTEM);
  ASSERT_TRUE(dirs_.SetDirectory(folder_));
  struct Case {
    const char* mask;
    Strings items;
  };
  const Case cases[] = {
      // Hidden and system entries are left out; a matching sub-folder shows
      // in brackets; the order ignores case.
      {"*.gif;*.jpg;*.jpeg;*.bmp;*.pcx", {"[old.gif]", "a.jpg", "b.GIF", "c.jpeg", "Z.gif"}},
      {"*.gif", {"[old.gif]", "b.GIF", "Z.gif"}},
      {"*.gif;*.GIF", {"[old.gif]", "[old.gif]", "b.GIF", "b.GIF", "Z.gif", "Z.gif"}},  // found twice, listed twice
      {"*.pcx", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask);
    files_.SetMask(c.mask);
    EXPECT_EQ(files_.Items(), c.items);
    EXPECT_EQ(SendMessageA(files_.Handle(), LB_GETCOUNT, 0, 0), static_cast<LRESULT>(c.items.size()));
  }
}

TEST_F(ComponentsFiles, FolderListMovesAndFollowers) {
  Make({"Beta\\", "alpha\\", "alpha\\deep\\", "alpha\\deep\\x.gif", "secret\\"});
  SetFileAttributesA((folder_ + "\\secret").c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_DIRECTORY);
  files_.SetMask("*.gif");
  ASSERT_TRUE(dirs_.SetDirectory(folder_));
  EXPECT_EQ(dirs_.SubFolders(), (Strings{"alpha", "Beta"}));
  EXPECT_FALSE(dirs_.OpenSubFolder("secret"));  // not listed, not opened
  EXPECT_FALSE(dirs_.OpenSubFolder("gamma"));
  ASSERT_TRUE(dirs_.OpenSubFolder("alpha"));
  ASSERT_TRUE(dirs_.OpenSubFolder("deep"));
  EXPECT_EQ(dirs_.Directory(), folder_ + "\\alpha\\deep");
  EXPECT_EQ(files_.Items(), Strings{"x.gif"});
  EXPECT_EQ(label_.Caption().substr(label_.Caption().size() - 4), "deep");
  ASSERT_TRUE(dirs_.OpenParent());
  EXPECT_EQ(dirs_.Directory(), folder_ + "\\alpha");
  EXPECT_EQ(files_.Items(), Strings{});
  // The list shows the path's entries, then the sub-folders.
  const LRESULT count = SendMessageA(dirs_.Handle(), LB_GETCOUNT, 0, 0);
  char last[MAX_PATH] = {};
  SendMessageA(dirs_.Handle(), LB_GETTEXT, static_cast<WPARAM>(count - 1), reinterpret_cast<LPARAM>(last));
  EXPECT_STREQ(last, "deep");
  EXPECT_FALSE(dirs_.SetDirectory(folder_ + "\\nothere"));
  EXPECT_EQ(dirs_.Directory(), folder_ + "\\alpha");
}

TEST_F(ComponentsFiles, ChangeDays) {
  Make({"new.gif", "old.gif", "folder.gif\\"});
  int64_t day = 0;
  EXPECT_TRUE(FileChangeDay(folder_ + "\\new.gif", day));
  // Before 1980 a file has no date of its own; nor has a folder or a
  // missing file.
  SYSTEMTIME old{};
  old.wYear = 1975;
  old.wMonth = 6;
  old.wDay = 1;
  FILETIME time;
  SystemTimeToFileTime(&old, &time);
  HANDLE file = CreateFileA((folder_ + "\\old.gif").c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  SetFileTime(file, nullptr, nullptr, &time);
  CloseHandle(file);
  EXPECT_FALSE(FileChangeDay(folder_ + "\\old.gif", day));
  EXPECT_FALSE(FileChangeDay(folder_ + "\\folder.gif", day));
  EXPECT_FALSE(FileChangeDay(folder_ + "\\gone.gif", day));
}

TEST_F(ComponentsFiles, PictureFromFile) {
  TImage image(&form_, "Image", {0, 0, 100, 100}, 20);
  std::string error;
  EXPECT_FALSE(image.LoadFromFile(folder_ + "\\none.bmp", error));
  EXPECT_EQ(error, "Kann Datei " + folder_ + "\\none.bmp nicht \xF6" "ffnen");
  std::ofstream(folder_ + "\\broken.bmp", std::ios::binary) << "BM broken";
  EXPECT_FALSE(image.LoadFromFile(folder_ + "\\broken.bmp", error));
  EXPECT_EQ(error, "Bitmap ist ung\xFCltig");
  EXPECT_FALSE(image.HasPicture());
  // A 2 x 1 picture of 24 bits.
  std::string bmp(14 + 40 + 8, '\0');
  const auto put = [&bmp](size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bmp[at + static_cast<size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
  };
  bmp[0] = 'B';
  bmp[1] = 'M';
  put(10, 54);
  put(14, 40);
  put(18, 2);
  put(22, 1);
  bmp[26] = 1;
  bmp[28] = 24;
  std::ofstream(folder_ + "\\good.bmp", std::ios::binary) << bmp;
  ASSERT_TRUE(image.LoadFromFile(folder_ + "\\good.bmp", error));
  EXPECT_EQ(image.PictureSize().cx, 2);
  EXPECT_EQ(image.PictureSize().cy, 1);
}

// A bitmap's pixels as 0xRRGGBB, top row first; empty when it cannot be read.
std::vector<uint32_t> PixelsOf(HBITMAP bitmap, int32_t width, int32_t height) {
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  HDC dc = GetDC(nullptr);
  const int rows = GetDIBits(dc, bitmap, 0, static_cast<UINT>(height), pixels.data(), &info, DIB_RGB_COLORS);
  ReleaseDC(nullptr, dc);
  if (rows != height) return {};
  for (uint32_t& p : pixels) p &= 0xFFFFFF;
  return pixels;
}

// Fault "Pixmoor refuses valid background pictures": every kind of BMP
// the system's own loading reads is shown with the picture it holds. (The
// system's loading is no reference here: Wine's reads top-down files as
// black and OS/2 palettes shifted.)
TEST_F(ComponentsFiles, PictureFromEveryKindTheSystemReads) {
  for (const test::BmpFixture& f : test::BmpFixtures()) {
    SCOPED_TRACE(f.name);
    const std::string path = folder_ + "\\kind.bmp";
    std::ofstream(path, std::ios::binary | std::ios::trunc) << f.bytes;
    TImage image(&form_, "Image", {0, 0, 100, 100}, 20);
    std::string error;
    ASSERT_TRUE(image.LoadFromFile(path, error)) << error;
    ASSERT_EQ(image.PictureSize().cx, f.width);
    ASSERT_EQ(image.PictureSize().cy, f.height);
    EXPECT_EQ(PixelsOf(image.Bitmap(), f.width, f.height), f.colours);
  }
}

}  // namespace
}  // namespace components
