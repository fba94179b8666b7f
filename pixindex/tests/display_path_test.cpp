#include <gtest/gtest.h>

#include <vector>

#include "pixindex/display_path.h"

namespace pixmoor {
namespace {

// One unit per character, so the limit is a character count.
int Chars(const std::string& text) { return static_cast<int>(text.size()); }

TEST(DisplayPath, ShortensOneStepAtATime) {
  const std::string path = "D:\\PPIX\\ARCHIVE\\SHOWPIX";
  const std::vector<std::string> steps = {path, "D:\\...\\ARCHIVE\\SHOWPIX", "D:\\...\\SHOWPIX", "...\\SHOWPIX",
                                          "SHOWPIX"};
  for (const std::string& step : steps) {
    SCOPED_TRACE(step);
    EXPECT_EQ(ShortenedPath(path, Chars(step), Chars), step);
  }
  EXPECT_EQ(ShortenedPath(path, 0, Chars), "SHOWPIX");  // the last name is never cut
}

TEST(DisplayPath, OddPaths) {
  struct Case {
    const char* path;
    int width;
    const char* shown;
  };
  const Case cases[] = {
      {"D:\\", 1, ""},  // a root: the drive goes, then the middle
      {"D:\\", 3, "D:\\"},
      {"D:\\PIX", 5, "D:PIX"},  // a middle of only a backslash goes first
      {"D:\\PIX", 4, "PIX"},
      {"\\\\server\\share\\pics", 9, "\\...\\pics"},  // no drive: only the middle shrinks
      {"\\\\server\\share\\pics", 8, "...\\pics"},
      {"", 0, ""},
      {"PIX", 0, "PIX"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(ShortenedPath(c.path, c.width, Chars), c.shown);
  }
}

}  // namespace
}  // namespace pixmoor
