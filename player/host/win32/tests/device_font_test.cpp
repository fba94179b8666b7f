// Device fonts in nphost: with devicefont on, a text whose font lets a
// system font stand in is drawn with that font (Wine's Tahoma) instead of
// its outlines; texts that may not use one keep their outlines exactly;
// long runs are drawn in pieces that continue where the last one ended.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/host/win32/tests/nphost_session.h"

namespace lmr {
namespace {

using hosttest::compileMovie;
using hosttest::Picture;

// Every glyph's outline is a solid box, so outlines and system letters
// tell apart at a glance: the box covers far more pixels than an "H".
std::string boxFont(const std::string& face) {
  return "font 1 { glyph code \"H\" advance 640 { moveto 0 0 fill1 1; lineto 600 0; lineto 600 -700; "
         "lineto 0 -700; close } }\n"
         "fontface 1 " + face + " codes \"H\"\n";
}

int inkedPixels(const Picture& p, int x0, int x1) {
  int n = 0;
  for (int y = 0; y < p.height; ++y) {
    for (int x = x0; x < x1 && x < p.width; ++x) n += p.at(x, y) != 0xFFFFFFu;
  }
  return n;
}

using DeviceFonts = hosttest::NphostFolder;

// The same movie shot with device fonts off and on: a usable font draws
// letters, the others leave the picture exactly as the outlines drew it.
TEST_F(DeviceFonts, SystemFontsDrawOnlyTheTextsThatMayUseThem) {
  struct Case {
    const char* name;
    std::string face;     // fontface arguments before the codes
    std::string matrix;   // the text's matrix
    const char* quality;
    bool system;
  };
  const Case cases[] = {
      {"a system face", "\"Tahoma\" system", "", "low", true},
      {"a system face, anti-aliased", "\"Tahoma\" system", "", "high", true},
      {"a face that may not be replaced", "\"Tahoma\" flags 0x04", "", "low", false},
      {"a face the system lacks", "\"No Such Face Here\" system", "", "low", false},
      {"a turned text", "\"Tahoma\" system", "rotate 90 translate 150px 0", "low", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    save("movie.lmr", compileMovie("movie rect 0 300px 0 80px\n" + boxFont(c.face) + "text 2 " + c.matrix +
                                   " { font 1 height 24px color #000000 x 20px y 40px \"HHHH\" }\n"
                                   "place 2 1\nframe\n"));
    const std::string page = std::string("<embed src=movie.lmr width=300 height=80 quality=") + c.quality;
    ASSERT_EQ(run(page + ">", "loaded 0\nwait 100\nshot 0 @outlines.bmp\n"), 0);
    const Picture outlines = picture("outlines.bmp");
    ASSERT_EQ(run(page + " devicefont=true>", "loaded 0\nwait 100\nshot 0 @device.bmp\n"), 0);
    const Picture device = picture("device.bmp");
    const int outlineInk = inkedPixels(outlines, 0, 300);
    const int deviceInk = inkedPixels(device, 0, 300);
    EXPECT_GT(outlineInk, 600);
    if (c.system) {
      // Letters, and far less ink than four solid boxes.
      EXPECT_GT(deviceInk, 100);
      EXPECT_LT(deviceInk * 10, outlineInk * 6);
    } else {
      EXPECT_EQ(device.pixels, outlines.pixels);
    }
  }
}

// 200 glyphs 2 pixels apart in one record: the first 126 are one piece,
// the other 74 a second one that starts where the first piece's advances
// ended, so letters reach the run's end.
TEST_F(DeviceFonts, LongRunsAreDrawnInPiecesThatContinue) {
  std::string glyphs;
  std::string advances;
  for (int i = 0; i < 200; ++i) {
    glyphs += " 0";
    advances += " 40";
  }
  save("movie.lmr", compileMovie("movie rect 0 440px 0 60px\n" + boxFont("\"Tahoma\" system") +
                                 "text 2 { font 1 height 20px color #000000 x 10px y 40px glyphs" + glyphs +
                                 " advances" + advances + " }\nplace 2 1\nframe\n"));
  ASSERT_EQ(run("<embed src=movie.lmr width=440 height=60 quality=low devicefont=true>",
                "loaded 0\nwait 100\nshot 0 @device.bmp\n"),
            0);
  const Picture device = picture("device.bmp");
  // The first piece ends at 10 + 126 * 2 = 262; the last glyph starts at
  // 10 + 199 * 2 = 408.
  EXPECT_GT(inkedPixels(device, 10, 262), 0);
  EXPECT_GT(inkedPixels(device, 280, 400), 0);
  EXPECT_GT(inkedPixels(device, 400, 420), 0);
  EXPECT_EQ(inkedPixels(device, 430, 440), 0);
}

}  // namespace
}  // namespace lmr
