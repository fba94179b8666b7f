// The launcher's menu, mode switches and command lines.
#include "launcher/core/launch_command.h"

#include <gtest/gtest.h>

#include <string>

namespace tmb {
namespace {

// A path made only of short forms holds no blank, so the command line carries it unquoted.
constexpr const char* ShortPath = "C:\\PROGRA~1\\NAVIGA~1\\CACHE\\M0A1B2C3.TMX";

// Separator rows have null text and id 0, at positions 1, 4 and 7.
TEST(LaunchMenu, ItemsInOrderWithSeparators) {
  const char* texts[LaunchMenuItemCount] = {"Launch It.",
                                            nullptr,
                                            "Verify It.",
                                            "Verify then Launch It.",
                                            nullptr,
                                            "Approve It",
                                            "Approve then Launch It",
                                            nullptr,
                                            "About Tamble(TM)...",
                                            "Tamble(TM) Home Page..."};
  const unsigned ids[LaunchMenuItemCount] = {1000, 0, 1006, 1007, 0, 1004, 1005, 0, 1001, 1002};
  for (int i = 0; i < LaunchMenuItemCount; ++i) {
    EXPECT_EQ(LaunchMenuItems[i].id, ids[i]) << i;
    if (texts[i] == nullptr) {
      EXPECT_EQ(LaunchMenuItems[i].text, nullptr) << i;
    } else {
      EXPECT_STREQ(LaunchMenuItems[i].text, texts[i]) << i;
    }
  }
}

TEST(LaunchCommand, EachMenuCommandAfterTheMenuOpened) {
  struct Case {
    unsigned command;
    bool launches;
    const char* line;
  };
  const std::string prefix = std::string("tamble.exe ") + ShortPath;
  const Case cases[] = {
      {CmdLaunch, true, ""},
      {CmdVerify, true, " -v"},
      {CmdVerifyThenLaunch, true, " -vl"},
      {CmdApprove, true, " -a"},
      {CmdApproveThenLaunch, true, " -al"},
      {CmdAbout, false, ""},
      {CmdHomePage, false, ""},
      {1003, false, ""},
  };
  // Switches left over from an earlier command must not leak into the next.
  LaunchModes modes{1, 1, 1, 1};
  // Every round clears all four flags first, as opening the menu does, so the line shows only the
  // switch this command set. Launch, About, the home page and the unknown id 1003 all leave the
  // bare line.
  for (const Case& c : cases) {
    clearModes(modes);
    // About and the home page return false, yet the line is still built to show they set no
    // switch.
    EXPECT_EQ(selectModeCommand(modes, c.command), c.launches) << c.command;
    EXPECT_EQ(launchCommandLine(modes, ShortPath), prefix + c.line) << c.command;
  }
}

TEST(LaunchCommand, LaterSwitchInCheckingOrderWins) {
  struct Case {
    LaunchModes modes;  // verifyThenLaunch, verify, approve, approveThenLaunch
    const char* modeSwitch;
  };
  // With several flags set, the later check wins. In {0, 1, 1, 0}, approve is checked after
  // verify, so the line ends in " -a".
  const Case cases[] = {
      {{0, 1, 1, 0}, " -a"},
      {{0, 1, 0, 1}, " -al"},
      {{1, 1, 1, 1}, " -vl"},
      {{0, 0, 1, 1}, " -al"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(launchCommandLine(c.modes, "F.TMX"), std::string("tamble.exe F.TMX") + c.modeSwitch);
  }
}

// Flags persist across calls: both files launched after one Verify get " -v" until clearModes
// runs.
TEST(LaunchCommand, ModeKeptUntilTheMenuOpensAgain) {
  LaunchModes modes{};
  clearModes(modes);
  selectModeCommand(modes, CmdVerify);
  // An auto-start at the next file repeats the mode chosen before.
  EXPECT_EQ(launchCommandLine(modes, "A.TMX"), "tamble.exe A.TMX -v");
  EXPECT_EQ(launchCommandLine(modes, "B.TMX"), "tamble.exe B.TMX -v");
  clearModes(modes);  // a dismissed menu
  EXPECT_EQ(launchCommandLine(modes, "B.TMX"), "tamble.exe B.TMX");
}

// The empty path gives two blanks before " -v", one ending the program string and one opening the
// switch. A tab in the path triggers quoting just as a space does.
TEST(LaunchCommand, PathsBeforeAFileAndWithBlanks) {
  struct Case {
    const char* path;
    LaunchModes modes;
    const char* line;
  };
  const Case cases[] = {
      // No file yet: the program starts without one.
      {"", {0, 0, 0, 0}, "tamble.exe "},
      {"", {0, 1, 0, 0}, "tamble.exe  -v"},
      // A long path with blanks that had no short form stays one argument.
      {"C:\\Saved Files\\my applet.tmx", {0, 0, 1, 0}, "tamble.exe \"C:\\Saved Files\\my applet.tmx\" -a"},
      {"C:\\Tabbed\there.tmx", {0, 0, 1, 0}, "tamble.exe \"C:\\Tabbed\there.tmx\" -a"},
      {"C:\\LONG~F30\\MYAPP~1.TMX", {0, 0, 1, 0}, "tamble.exe C:\\LONG~F30\\MYAPP~1.TMX -a"},
  };
  for (const Case& c : cases) EXPECT_EQ(launchCommandLine(c.modes, c.path), c.line) << c.path;
}

TEST(KeptAppletPath, ShortFormWhenTheSystemGaveOne) {
  const char shortName[] = "C:\\LONG~F30\\MYAPP~1.TMX";
  // sizeof counts the terminator, hence the minus one.
  EXPECT_EQ(keptAppletPath("C:\\Long Folder\\my applet.tmx", shortName, sizeof shortName - 1), shortName);
  // A short form longer than the long name is still taken whole.
  EXPECT_EQ(keptAppletPath("C:\\a.b.c", "C:\\ABC~1.C", 10), "C:\\ABC~1.C");
  // No pointer, or a zero length with a pointer, both keep the long name.
  EXPECT_EQ(keptAppletPath("C:\\Long Folder\\x.tmx", nullptr, 0), "C:\\Long Folder\\x.tmx");
  EXPECT_EQ(keptAppletPath("C:\\Long Folder\\x.tmx", shortName, 0), "C:\\Long Folder\\x.tmx");
}

// AutoStartOn values 7 and -1 count like 1, since only 0 blocks; autoStart must be exactly 1.
TEST(AutoStart, NeedsBothThePageAndWinIni) {
  struct Case {
    int autoStartOn;
    int autoStart;
    bool starts;
  };
  const Case cases[] = {{0, 0, false}, {0, 1, false}, {1, 0, false},
                        {1, 1, true},  {7, 1, true},  {-1, 1, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(autoStartsOnFile(c.autoStartOn, c.autoStart), c.starts) << c.autoStartOn << " " << c.autoStart;
  }
}

}  // namespace
}  // namespace tmb
