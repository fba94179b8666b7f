/*
 * Tests mask splitting, folder-list entries, the program title and design-unit scaling with fixed
 * inputs and expected results.
 */
#include <gtest/gtest.h>

#include "pixindex/components/design_units.h"
#include "pixindex/components/file_masks.h"

namespace components {
namespace {

using Strings = std::vector<std::string>;

TEST(ComponentsMasks, SplitAtSemicolons) {
  EXPECT_EQ(SplitMask("*.gif;*.jpg;*.jpeg;*.bmp;*.pcx"), (Strings{"*.gif", "*.jpg", "*.jpeg", "*.bmp", "*.pcx"}));
  EXPECT_EQ(SplitMask("*.gif"), (Strings{"*.gif"}));
  // Blanks around a pattern, the empty pattern between ";;" and the one after the final ";" are
  // all dropped.
  EXPECT_EQ(SplitMask(" *.gif ;;*.pcx;"), (Strings{"*.gif", "*.pcx"}));
  EXPECT_EQ(SplitMask(""), Strings{});
}

TEST(ComponentsFolderList, EntriesDownToTheFolder) {
  EXPECT_EQ(PathEntries("D:\\PIX\\OLD"), (Strings{"D:\\", "PIX", "OLD"}));
  EXPECT_EQ(PathEntries("D:\\"), (Strings{"D:\\"}));
  EXPECT_EQ(PathEntries("D:\\PIX\\"), (Strings{"D:\\", "PIX"}));
  EXPECT_EQ(PathOfEntry("D:\\PIX\\OLD", 0), "D:\\");
  EXPECT_EQ(PathOfEntry("D:\\PIX\\OLD", 1), "D:\\PIX");
  EXPECT_EQ(PathOfEntry("D:\\PIX\\OLD", 2), "D:\\PIX\\OLD");
  // An index past the last entry gives the whole path.
  EXPECT_EQ(PathOfEntry("D:\\PIX\\OLD", 9), "D:\\PIX\\OLD");
}

TEST(ComponentsApplication, TitleFromTheProgramFile) {
  EXPECT_EQ(TitleFromProgramPath("C:\\Tools\\PXM97.EXE"), "Pxm97");
  EXPECT_EQ(TitleFromProgramPath("pxm97.exe"), "pxm97");  // the first letter stays as it is
  EXPECT_EQ(TitleFromProgramPath("C:\\a.b\\NAME"), "Name");
}

TEST(ComponentsDesignUnits, ScaleToTheScreen) {
  EXPECT_EQ(ScaleDesign(583, 120), 583);
  // 583 × 96 = 55968; adding the half, 60, and dividing by 120 gives 466.
  EXPECT_EQ(ScaleDesign(583, 96), 466);  // 466.4
  EXPECT_EQ(ScaleDesign(13, 96), 10);    // 10.4
  EXPECT_EQ(ScaleDesign(5, 96), 4);      // exactly 4
  // Negatives round on the magnitude: 1248 + 60 = 1308, over 120 gives 10, then negated.
  EXPECT_EQ(ScaleDesign(-13, 96), -10);
  EXPECT_EQ(ScaleDesign(3, 144), 4);  // 3.6
}

}  // namespace
}  // namespace components
