// NPLMR32 in a page, run by nphost (our test browser) from this program's
// folder: embedded sample movies show their first frame while they stream,
// the pixels on screen and on paper are the core's own rendering of the
// same frame, size and view, and cut or garbled movies streamed in small
// blocks show what of them is sound.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "player/engine/display_list.h"
#include "player/host/movie_stage.h"
#include "player/render/offscreen.h"
#include "player/render/pixel_format.h"
#include "player/host/win32/tests/nphost_session.h"

namespace lmr {
namespace {

using hosttest::Bytes;
using hosttest::compileSample;
using hosttest::Picture;
using hosttest::readLines;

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
class NplmrPage : public hosttest::NphostFolder {
 protected:
  void SetUp() override {
    NphostFolder::SetUp();
    windmill = compileSample("windmill");
    ASSERT_GT(windmill.size(), 1000u);
    save("windmill.lmr", windmill);
  }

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
// halved until the bitmap is small enough, and stretched over the area;
// the page holds the clock, so window and paper show frame 0.
TEST_F(NplmrPage, PrintsTheCoreRenderingAtThePrintSize) {
  ASSERT_EQ(run("<embed src=windmill.lmr width=200 height=100 scale=exactfit play=false>",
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
// of frame 0 arrived whole, and nothing of what cannot be read. The page
// holds the clock, so the shots show frame 0.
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
    ASSERT_EQ(run("<embed src=movie.lmr width=275 height=200 play=false>", "loaded 0\nwait 100\nshot 0 @shot.bmp\n",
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
