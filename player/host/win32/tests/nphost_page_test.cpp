// NPLMR32 in a page, run by nphost (our test browser) from this program's
// folder: embedded sample movies show their first frame while they stream,
// the pixels on screen and on paper are the core's own rendering of the
// same frame, size and view, and cut or garbled movies streamed in small
// blocks show what of them is sound.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "player/engine/display_list.h"
#include "player/host/movie_stage.h"
#include "player/render/offscreen.h"
#include "player/render/pixel_format.h"
#include "tools/lmrc/source_compiler.h"

namespace lmr {
namespace {

using Bytes = std::vector<uint8_t>;

std::string programFolder() {
  char path[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string folder(path, n);
  return folder.substr(0, folder.find_last_of("\\/") + 1);
}

// Runs nphost with the arguments; its exit status, or -1 when it could not
// be started or did not end within a minute.
int runHost(const std::vector<std::string>& args) {
  std::string commandLine = "\"" + programFolder() + "nphost.exe\"";
  for (const std::string& arg : args) commandLine += " \"" + arg + "\"";
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process)) {
    return -1;
  }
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

void writeFile(const std::string& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

std::vector<std::string> readLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A sample movie compiled from its source, as lmrc compiles it.
Bytes compileSample(const char* name) {
  const std::string folder = std::string(LMR_SOURCE_DIR) + "/samples";
  std::ifstream in(folder + "/" + name + ".lms", std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  lmrc::MovieCompiler compiler(folder);
  return compiler.compileAll(lmrc::parseStatements(text));
}

// Pixels as 0xRRGGBB, row by row from the top.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
  uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

uint32_t read32(const std::string& bytes, size_t at) {
  uint32_t value = 0;
  for (size_t i = 4; i-- > 0;) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// A 24-bit uncompressed BMP as nphost saves them; false when it is not one.
bool readBmp(const std::string& path, Picture& picture) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() < 54 || bytes.compare(0, 2, "BM") != 0) return false;
  if ((read32(bytes, 28) & 0xFFFF) != 24 || read32(bytes, 30) != 0) return false;
  picture.width = static_cast<int>(read32(bytes, 18));
  const int height = static_cast<int>(read32(bytes, 22));
  picture.height = height < 0 ? -height : height;
  const size_t stride = (static_cast<size_t>(picture.width) * 3 + 3) & ~size_t{3};
  const size_t offset = read32(bytes, 10);
  if (bytes.size() < offset + stride * picture.height) return false;
  picture.pixels.resize(static_cast<size_t>(picture.width) * picture.height);
  for (int y = 0; y < picture.height; ++y) {
    const size_t row = offset + stride * static_cast<size_t>(height < 0 ? y : picture.height - 1 - y);
    for (int x = 0; x < picture.width; ++x) {
      const auto byte = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(bytes[row + 3 * x + i])); };
      picture.pixels[static_cast<size_t>(y) * picture.width + x] = byte(2) << 16 | byte(1) << 8 | byte(0);
    }
  }
  return true;
}

// How the player views its movie: the page's flags and background, and
// whether it renders anti-aliased and without speed shortcuts.
struct View {
  uint32_t flags = 0;
  bool pageBackground = false;
  PackedColor background = 0;
  bool antialias = false;
  bool preferSpeed = true;
};

// What the core renders of the first `bytes` bytes of the movie at frame 0
// for a window of width x height: the path lmr2png takes.
Picture renderReference(const Bytes& file, size_t bytes, int width, int height, const View& view) {
  MovieStage stage;
  if (view.pageBackground) stage.list.setBackground(view.background, BackgroundFromPage);
  stage.appendData(file.data(), static_cast<int32_t>(bytes < file.size() ? bytes : file.size()));
  stage.movie.seekFrame(0);
  Picture picture;
  if (!stage.makeOffscreen(Format32, width, height, false)) return picture;
  stage.list.preferSpeed = view.preferSpeed;
  stage.viewWindow(width, height, view.antialias, view.flags);
  stage.list.render();
  picture.width = width;
  picture.height = height;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Rgb c = OffscreenPixelColor(stage.offscreen, x, y);
      picture.pixels.push_back(static_cast<uint32_t>(c.red << 16 | c.green << 8 | c.blue));
    }
  }
  return picture;
}

// Empty when the pictures are equal; else their sizes or the number of
// differing pixels and the first of them.
std::string differences(const Picture& shown, const Picture& expected) {
  if (shown.width != expected.width || shown.height != expected.height) {
    return "size " + std::to_string(shown.width) + "x" + std::to_string(shown.height) + ", expected " +
           std::to_string(expected.width) + "x" + std::to_string(expected.height);
  }
  int count = 0;
  std::ostringstream first;
  for (int y = 0; y < shown.height; ++y) {
    for (int x = 0; x < shown.width; ++x) {
      if (shown.at(x, y) == expected.at(x, y)) continue;
      if (count++ == 0) {
        first << std::hex << " first at " << std::dec << x << "," << y << ": " << std::hex << shown.at(x, y)
              << " instead of " << expected.at(x, y);
      }
    }
  }
  return count == 0 ? std::string() : std::to_string(count) + " pixels differ," + first.str();
}

int distinctColours(const Picture& picture) {
  std::vector<uint32_t> seen;
  for (uint32_t p : picture.pixels) {
    bool known = false;
    for (uint32_t s : seen) known = known || s == p;
    if (!known) seen.push_back(p);
    if (seen.size() > 16) break;
  }
  return static_cast<int>(seen.size());
}

// A scratch folder with the compiled windmill sample beside the pages.
class NplmrPage : public ::testing::Test {
 protected:
  void SetUp() override {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    folder = std::string(temp) + "nplmr_page_" + std::to_string(GetCurrentProcessId()) + "\\";
    CreateDirectoryA(folder.c_str(), nullptr);
    windmill = compileSample("windmill");
    ASSERT_GT(windmill.size(), 1000u);
    save("windmill.lmr", windmill);
  }
  void TearDown() override {
    for (const std::string& name : files) DeleteFileA((folder + name).c_str());
    RemoveDirectoryA(folder.c_str());
  }
  void save(const std::string& name, const Bytes& bytes) {
    writeFile(folder + name, std::string(bytes.begin(), bytes.end()));
    files.push_back(name);
  }
  // Runs nphost on a page with the script ("@" stands for the folder).
  int run(const std::string& page, const std::string& script, std::vector<std::string> options) {
    std::string text = script;
    for (size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at)) {
      text.replace(at, 1, folder);
      at += folder.size();
    }
    writeFile(folder + "page.html", page);
    writeFile(folder + "script.txt", text);
    for (const char* name : {"page.html", "script.txt", "log.txt"}) files.push_back(name);
    options.insert(options.end(), {"--log", folder + "log.txt", "--script", folder + "script.txt", folder + "page.html"});
    return runHost(options);
  }
  Picture picture(const std::string& name) {
    files.push_back(name);
    Picture p;
    EXPECT_TRUE(readBmp(folder + name, p)) << name;
    return p;
  }

  std::string folder;
  std::vector<std::string> files;
  Bytes windmill;
};

// The windmill's first frame ends long before its file: at 2000 bytes a
// second both embeds have shown it, and neither stream is whole, when the
// shots are taken; the streams are then broken off by destroying both
// embeds. The page holds the clock back (play=false), so the pictures stay
// at frame 0 whatever arrives later.
TEST_F(NplmrPage, TwoEmbedsShowTheirFirstFrameWhileStreaming) {
  const std::string page =
      "<html><body><embed src=windmill.lmr width=275 height=200 play=false>\n"
      "<embed src=windmill.lmr width=300 height=250 play=false salign=t bgcolor=#204080></body></html>";
  ASSERT_EQ(run(page,
                "wait 1100\nshot 0 @first.bmp\nshot 1 @second.bmp\ndestroy 0\ndestroy 1\n",
                {"--rate", "2000", "--chunk", "128"}),
            0);
  View plain;
  EXPECT_EQ(differences(picture("first.bmp"), renderReference(windmill, windmill.size(), 275, 200, plain)), "");
  View aligned;
  aligned.flags = 0x40;  // top
  aligned.pageBackground = true;
  aligned.background = packColor(0x20, 0x40, 0x80);
  const Picture second = picture("second.bmp");
  EXPECT_EQ(differences(second, renderReference(windmill, windmill.size(), 300, 250, aligned)), "");
  // The frame sits at the top; the page's colour fills the border below.
  EXPECT_EQ(second.at(150, 245), 0x204080u);

  // Both streams were still open when the embeds were destroyed.
  const std::vector<std::string> log = readLines(folder + "log.txt");
  for (const char* embed : {"0", "1"}) {
    const std::string broken = std::string("NPP_DestroyStream ") + embed + " \"windmill.lmr\" 2 -> 0";
    bool found = false;
    for (const std::string& line : log) found = found || line == broken;
    EXPECT_TRUE(found) << broken;
  }
}

// Printing renders the whole frame anti-aliased at the printer's pixels,
// halved until the bitmap is small enough, and stretched over the area.
TEST_F(NplmrPage, PrintsTheCoreRenderingAtThePrintSize) {
  ASSERT_EQ(run("<embed src=windmill.lmr width=200 height=100 scale=exactfit>",
                "loaded 0\nprint 0 550 400 @print.bmp\nprint 0 3000 2000 @large.bmp\nshot 0 @after.bmp\n", {}),
            0);
  View paper;
  paper.antialias = true;
  paper.preferSpeed = false;
  paper.flags = 2;  // exact fit: the page's flags go to paper too
  EXPECT_EQ(differences(picture("print.bmp"), renderReference(windmill, windmill.size(), 550, 400, paper)), "");
  // 3000 x 2000 is rendered at 375 x 250 and stretched eight times.
  const Picture large = picture("large.bmp");
  const Picture small = renderReference(windmill, windmill.size(), 375, 250, paper);
  ASSERT_EQ(large.width, 3000);
  ASSERT_EQ(large.height, 2000);
  int wrong = 0;
  for (int y = 0; y < 250; y += 7) {
    for (int x = 0; x < 375; x += 7) wrong += large.at(8 * x + 4, 8 * y + 4) != small.at(x, y);
  }
  EXPECT_EQ(wrong, 0);
  // The window shows its own view again after printing.
  View window;
  window.flags = 2;
  EXPECT_EQ(differences(picture("after.bmp"), renderReference(windmill, windmill.size(), 200, 100, window)), "");
}

// Cut and garbled files arrive in blocks of 7 bytes: the player shows what
// of frame 0 arrived whole, and nothing of what cannot be read.
TEST_F(NplmrPage, CutAndGarbledMoviesShowWhatIsSound) {
  std::mt19937 random(12);
  Bytes garbage(3000);
  for (uint8_t& b : garbage) b = static_cast<uint8_t>(random());
  Bytes garbledBody(windmill.begin(), windmill.begin() + 8);  // a sound header, then noise
  garbledBody.insert(garbledBody.end(), garbage.begin(), garbage.end());
  struct Case {
    const char* name;
    Bytes file;
    bool checkReference;  // else: the picture must be plain white
    bool plainWhite;
  };
  const Case cases[] = {
      {"cut after frame 0", Bytes(windmill.begin(), windmill.begin() + 850), true, false},
      {"cut inside frame 0", Bytes(windmill.begin(), windmill.begin() + 500), true, false},
      {"a header, then noise", garbledBody, false, false},
      {"noise", garbage, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    save("movie.lmr", c.file);
    ASSERT_EQ(run("<embed src=movie.lmr width=275 height=200>", "loaded 0\nwait 100\nshot 0 @shot.bmp\n",
                  {"--chunk", "7"}),
              0);
    const Picture shot = picture("shot.bmp");
    if (c.checkReference) {
      EXPECT_EQ(differences(shot, renderReference(c.file, c.file.size(), 275, 200, View{})), "");
    }
    if (c.plainWhite) {
      ASSERT_EQ(distinctColours(shot), 1);
      EXPECT_EQ(shot.at(0, 0), 0xFFFFFFu);
    }
  }
}

}  // namespace
}  // namespace lmr
