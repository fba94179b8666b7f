// The progress bar's line, and that it stays away from what is no
// terminal.
#include "tools/lmrexport/progress_bar.h"

#include <gtest/gtest.h>

#include <sstream>

namespace lmr::lmrexport {
namespace {

TEST(ExportProgressBar, SaysWhatIsDoneHowFastAndWhatIsLeft) {
  struct Case {
    int64_t done, total;
    double seconds;
    const char* line;
  };
  const Case cases[] = {
      {0, 36, 0, "[..............................] 0/36 frames"},
      {18, 36, 0.5, "[###############...............] 18/36 frames  36.0 frames/s  0:01 left"},
      {36, 36, 2, "[##############################] 36/36 frames  18.0 frames/s  0:00 left"},
      // An estimate passed: the total grows with what is done.
      {40, 36, 4, "[##############################] 40/40 frames  10.0 frames/s  0:00 left"},
      {1, 7201, 1, "[..............................] 1/7201 frames  1.0 frames/s  2:00:00 left"},
  };
  for (const Case& c : cases) EXPECT_EQ(ProgressBar::render(c.done, c.total, c.seconds, "frames"), c.line);
}

TEST(ExportProgressBar, DrawsNothingWhenDisabled) {
  std::ostringstream out;
  ProgressBar bar(out, false, "movies");
  bar.update(1, 2);
  bar.finish();
  EXPECT_TRUE(out.str().empty());
}

}  // namespace
}  // namespace lmr::lmrexport
