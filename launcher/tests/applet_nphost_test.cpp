// NPTMB32 in nphost, our test browser: a page with applet embeds in a
// folder with a long name and a blank, the file saved and handed over as a
// file, the icon on screen, the menu picked with real mouse input, auto-
// start and printing; the interpreter's double logs each start.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "launcher/tests/applet_browser.h"
#include "tools/win32_test_support/start_process.h"

namespace tmb {
namespace {

using test::TambleDouble;

void writeFile(const std::string& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Runs nphost on the page with the script; its exit status, or -1.
int runHost(const std::string& page, const std::string& script, const std::string& log) {
  const std::string folder = test::programFolder();
  // Without its trailing backslash, which would escape the closing quote.
  const std::string plugins = folder.substr(0, folder.size() - 1);
  std::string commandLine = "\"" + folder + "nphost.exe\" --plugins \"" + plugins + "\" --log \"" + log +
                            "\" --script \"" + script + "\" \"" + page + "\"";
  PROCESS_INFORMATION process{};
  if (!win32test::startProcess(commandLine, process)) return -1;
  DWORD status = static_cast<DWORD>(-1);
  if (WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0) {
    GetExitCodeProcess(process.hProcess, &status);
  } else {
    TerminateProcess(process.hProcess, 99);
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return static_cast<int>(status);
}

// A 24-bit uncompressed BMP as nphost saves shots and prints.
struct Bitmap {
  std::string bytes;
  int width = 0;
  int height = 0;
  explicit Bitmap(const std::string& path) : bytes(readFile(path)) {
    if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M') return;
    width = read32(18);
    height = read32(22);
  }
  std::int32_t read32(std::size_t at) const {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
      v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return static_cast<std::int32_t>(v);
  }
  // 0xRRGGBB; rows are stored bottom-up when the height is positive.
  std::uint32_t at(int x, int y) const {
    const int rows = height < 0 ? -height : height;
    const int row = height < 0 ? y : rows - 1 - y;
    const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
    const std::size_t offset = static_cast<std::size_t>(read32(10)) + static_cast<std::size_t>(row) * stride +
                               static_cast<std::size_t>(x) * 3;
    if (offset + 3 > bytes.size()) return 0xFFFFFFFF;
    const auto b = static_cast<unsigned char>(bytes[offset]);
    const auto g = static_cast<unsigned char>(bytes[offset + 1]);
    const auto r = static_cast<unsigned char>(bytes[offset + 2]);
    return (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b;
  }
};

class AppletInNphost : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(interpreter.installed());
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    folder = std::string(temp) + "Applet Page Folder " + std::to_string(GetCurrentProcessId()) + "\\";
    CreateDirectoryA(folder.c_str(), nullptr);
    writeFile(folder + "applet.tmx", "TMX applet bytes");
    test::setAutoStartOn(nullptr);
  }
  void TearDown() override {
    for (const char* name : {"applet.tmx", "page.html", "script.txt", "log.txt", "shot.bmp", "print.bmp"}) {
      DeleteFileA((folder + name).c_str());
    }
    RemoveDirectoryA(folder.c_str());
    test::setAutoStartOn(nullptr);
  }
  int run(const std::string& page, const std::string& script) {
    writeFile(folder + "page.html", page);
    writeFile(folder + "script.txt", script);
    return runHost(folder + "page.html", folder + "script.txt", folder + "log.txt");
  }
  std::string appletShortPath() const {
    char shortName[MAX_PATH] = "";
    GetShortPathNameA((folder + "applet.tmx").c_str(), shortName, MAX_PATH);
    return shortName;
  }
  std::vector<std::string> startArguments(std::size_t count) {
    std::vector<std::string> arguments;
    for (const std::string& line : interpreter.starts(count)) {
      arguments.push_back(TambleDouble::arguments(line));
    }
    return arguments;
  }

  TambleDouble interpreter;
  std::string folder;
};

TEST_F(AppletInNphost, IconMenuAndPrintOnAPage) {
  const std::string script =
      "loaded 0\n"
      "shot 0 " +
      folder +
      "shot.bmp\n"
      "rclick 0 30 40 1004\n"
      "rclick 0 30 40 1000\n"
      "rclick 0 30 40 0\n"
      "print 0 160 120 " +
      folder +
      "print.bmp\n"
      "wait 100\n";
  ASSERT_EQ(run("<html><body><embed src=\"applet.tmx\" width=120 height=90></body></html>", script), 0);

  const std::string log = readFile(folder + "log.txt");
  EXPECT_NE(log.find("NPP_StreamAsFile 0 \"applet.tmx\""), std::string::npos) << log;
  const std::string shortPath = appletShortPath();
  ASSERT_FALSE(shortPath.empty());
  const std::vector<std::string> expected = {" " + shortPath + " -a", " " + shortPath};
  EXPECT_EQ(startArguments(expected.size()), expected) << log;

  Bitmap shot(folder + "shot.bmp");
  ASSERT_EQ(shot.width, 120);
  EXPECT_EQ(shot.at(5 + 10, 5 + 6), 0x000080u) << "title bar of the icon";
  EXPECT_EQ(shot.at(5 + 4, 5 + 15), 0x000000u) << "the a of applet";
  EXPECT_EQ(shot.at(2, 2), 0xFFFFFFu) << "background left of the icon";

  // nphost prints into the whole bitmap: the outline on its edges.
  Bitmap print(folder + "print.bmp");
  ASSERT_EQ(print.width, 160);
  EXPECT_EQ(print.at(0, 0), 0x808080u);
  EXPECT_EQ(print.at(159, 119), 0x808080u);
  EXPECT_EQ(print.at(80, 0), 0x808080u);
}

// Only the embed that asks for it starts at once, and only while WIN.INI
// allows it.
TEST_F(AppletInNphost, AutoStartOfOneEmbedOnAPageOfTwo) {
  test::setAutoStartOn("1");
  const std::string page =
      "<embed src=\"applet.tmx\" width=60 height=40 autostart=TRUE>\n"
      "<embed src=\"applet.tmx\" width=60 height=40>\n";
  ASSERT_EQ(run(page, "loaded 0\nloaded 1\nwait 100\n"), 0);
  const std::vector<std::string> expected = {" " + appletShortPath()};
  EXPECT_EQ(startArguments(1), expected);

  test::setAutoStartOn("0");
  ASSERT_EQ(run(page, "loaded 0\nloaded 1\nwait 100\n"), 0);
  // A start that should not have happened would show up late.
  Sleep(500);
  EXPECT_EQ(startArguments(1), expected);
}

}  // namespace
}  // namespace tmb
