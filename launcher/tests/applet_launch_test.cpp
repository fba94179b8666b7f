// The launch menu and the interpreter's start, with the tamble.exe double
// in the test program's folder logging each start's command line.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "launcher/tests/applet_browser.h"

namespace tmb {
namespace {

using test::AppletBrowser;
using test::TambleDouble;

// A saved file in folders with long names and a blank, so its short form
// differs from the long one.
struct SavedFile {
  std::string folder;
  std::string path;
  explicit SavedFile(const char* name) {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    folder = std::string(temp) + "Saved Applet Files";
    CreateDirectoryA(folder.c_str(), nullptr);
    path = folder + "\\" + name;
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    CloseHandle(file);
  }
  ~SavedFile() {
    DeleteFileA(path.c_str());
    RemoveDirectoryA(folder.c_str());
  }
  // Compared with the system's own answer, never with a guessed name.
  std::string shortPath() const {
    char shortName[MAX_PATH] = "";
    GetShortPathNameA(path.c_str(), shortName, MAX_PATH);
    return shortName;
  }
};

class AppletLaunchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(interpreter.installed());
    ASSERT_TRUE(browser.open());
    test::setAutoStartOn(nullptr);
  }
  void TearDown() override {
    browser.close();
    test::setAutoStartOn(nullptr);
  }

  // An applet with its hooked window.
  HWND startApplet(NPP_t& instance, const test::Parameters& parameters) {
    if (browser.newApplet(instance, parameters) != NPERR_NO_ERROR) return nullptr;
    HWND embed = browser.embedWindow(0, 0, 120, 90);
    return browser.setWindow(instance, embed) == NPERR_NO_ERROR ? embed : nullptr;
  }

  // The arguments of every start so far, once `count` have arrived.
  std::vector<std::string> startArguments(std::size_t count) {
    std::vector<std::string> arguments;
    for (const std::string& line : interpreter.starts(count)) {
      arguments.push_back(TambleDouble::arguments(line));
    }
    return arguments;
  }

  TambleDouble interpreter;
  AppletBrowser browser;
};

TEST_F(AppletLaunchTest, MenuItemsFromEitherButton) {
  NPP_t instance{};
  HWND embed = startApplet(instance, {});
  ASSERT_NE(embed, nullptr);
  const std::vector<std::pair<UINT, std::string>> expected = {{1000, "Launch It."},
                                                              {0, ""},
                                                              {1006, "Verify It."},
                                                              {1007, "Verify then Launch It."},
                                                              {0, ""},
                                                              {1004, "Approve It"},
                                                              {1005, "Approve then Launch It"},
                                                              {0, ""},
                                                              {1001, "About Tamble(TM)..."},
                                                              {1002, "Tamble(TM) Home Page..."}};
  for (UINT button : {WM_RBUTTONDOWN, WM_LBUTTONDOWN}) {
    std::vector<test::MenuItemSeen> items;
    ASSERT_TRUE(test::chooseFromMenu(embed, POINT{20, 30}, 0, &items, button));
    ASSERT_EQ(items.size(), expected.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
      EXPECT_EQ(items[i].separator, expected[i].first == 0) << i;
      EXPECT_EQ(items[i].id, expected[i].first) << i;
      EXPECT_EQ(items[i].text, expected[i].second) << i;
    }
  }
  browser.destroy(instance);
}

// Each command in turn on one embed: every opening of the menu clears the
// mode chosen before, so "Launch It." after "Approve It" has no switch.
TEST_F(AppletLaunchTest, EveryCommandsCommandLineWithTheShortPath) {
  SavedFile saved("Cached Tamble Applet.tmx");
  const std::string shortPath = saved.shortPath();
  ASSERT_FALSE(shortPath.empty());
  ASSERT_NE(shortPath, saved.path);
  NPP_t instance{};
  HWND embed = startApplet(instance, {});
  ASSERT_NE(embed, nullptr);
  browser.deliverFile(instance, saved.path.c_str());

  struct Case {
    UINT command;
    const char* modeSwitch;
  };
  const Case cases[] = {{1006, " -v"}, {1007, " -vl"}, {1004, " -a"}, {1000, ""}, {1005, " -al"}, {1000, ""}};
  std::vector<std::string> expected;
  for (const Case& c : cases) {
    ASSERT_TRUE(test::chooseFromMenu(embed, POINT{20, 30}, c.command));
    expected.push_back(" " + shortPath + c.modeSwitch);
    EXPECT_EQ(startArguments(expected.size()), expected) << c.command;
  }
  for (const std::string& line : interpreter.starts(expected.size())) {
    EXPECT_EQ(TambleDouble::showCommand(line), "show 5") << "started with SW_SHOW";
  }
  browser.destroy(instance);
}

TEST_F(AppletLaunchTest, LaunchBeforeAnyFileStartsTheProgramAlone) {
  NPP_t instance{};
  HWND embed = startApplet(instance, {});
  ASSERT_NE(embed, nullptr);
  ASSERT_TRUE(test::chooseFromMenu(embed, POINT{5, 5}, 1004));
  std::vector<std::string> starts = interpreter.starts(1);
  ASSERT_EQ(starts.size(), 1u);
  // "tamble.exe  -a": no path, then the switch.
  EXPECT_EQ(TambleDouble::arguments(starts[0]).find_first_not_of(' '),
            TambleDouble::arguments(starts[0]).find("-a"));
  browser.destroy(instance);
}

// Auto-start at file arrival needs autostart="true" (in any case) on the
// page and AutoStartOn other than 0 in WIN.INI.
TEST_F(AppletLaunchTest, AutoStartObeysThePageAndWinIni) {
  struct Case {
    const char* autostart;    // null: no parameter
    const char* autoStartOn;  // null: no key
    bool starts;
  };
  const Case cases[] = {
      {"true", nullptr, false}, {"true", "0", false}, {"true", "1", true},   {"TRUE", "1", true},
      {"yes", "1", false},      {"1", "1", false},    {nullptr, "1", false}, {"True", "2", true},
  };
  SavedFile saved("AutoStarted.tmx");
  std::vector<std::string> expected;
  for (const Case& c : cases) {
    test::setAutoStartOn(c.autoStartOn);
    NPP_t instance{};
    test::Parameters parameters = {{"src", "applet.tmx"}};
    if (c.autostart != nullptr) parameters.push_back({"autostart", c.autostart});
    HWND embed = startApplet(instance, parameters);
    ASSERT_NE(embed, nullptr);
    browser.deliverFile(instance, saved.path.c_str());
    if (c.starts) expected.push_back(" " + saved.shortPath());
    EXPECT_EQ(startArguments(expected.size()), expected)
        << (c.autostart ? c.autostart : "none") << " / " << (c.autoStartOn ? c.autoStartOn : "none");
    browser.destroy(instance);
  }
  // A start that should not have happened would show up late.
  Sleep(500);
  EXPECT_EQ(startArguments(expected.size()), expected);
}

// Modes chosen from the menu carry over to the next auto-start; a
// dismissed menu clears them; two files each start with their own path.
TEST_F(AppletLaunchTest, AutoStartRepeatsTheLastChosenMode) {
  test::setAutoStartOn("1");
  SavedFile first("First Applet.tmx");
  SavedFile second("Second Applet.tmx");
  NPP_t instance{};
  HWND embed = startApplet(instance, {{"AUTOSTART", "true"}});
  ASSERT_NE(embed, nullptr);
  std::vector<std::string> expected;

  browser.deliverFile(instance, first.path.c_str());
  expected.push_back(" " + first.shortPath());
  EXPECT_EQ(startArguments(expected.size()), expected);

  ASSERT_TRUE(test::chooseFromMenu(embed, POINT{20, 30}, 1006));
  expected.push_back(" " + first.shortPath() + " -v");
  EXPECT_EQ(startArguments(expected.size()), expected);
  browser.deliverFile(instance, second.path.c_str());
  expected.push_back(" " + second.shortPath() + " -v");
  EXPECT_EQ(startArguments(expected.size()), expected);

  ASSERT_TRUE(test::chooseFromMenu(embed, POINT{20, 30}, 0));
  browser.deliverFile(instance, first.path.c_str());
  expected.push_back(" " + first.shortPath());
  EXPECT_EQ(startArguments(expected.size()), expected);
  browser.destroy(instance);
}

// A file name with blanks for which the system has no short form (here: a
// file that is not there) stays one argument, in quotes. An empty or
// missing name is not taken: the path before it stays.
TEST_F(AppletLaunchTest, FileNamesWithoutShortFormOrWithoutText) {
  test::setAutoStartOn("1");
  SavedFile saved("Kept Applet.tmx");
  NPP_t instance{};
  HWND embed = startApplet(instance, {{"autostart", "true"}});
  ASSERT_NE(embed, nullptr);
  std::vector<std::string> expected;
  browser.deliverFile(instance, saved.path.c_str());
  expected.push_back(" " + saved.shortPath());
  EXPECT_EQ(startArguments(expected.size()), expected);

  browser.deliverFile(instance, "");
  browser.deliverFile(instance, nullptr);
  ASSERT_TRUE(test::chooseFromMenu(embed, POINT{20, 30}, 1000));
  expected.push_back(" " + saved.shortPath());
  EXPECT_EQ(startArguments(expected.size()), expected);

  const std::string gone = saved.folder + "\\No Such Applet.tmx";
  char shortName[MAX_PATH];
  ASSERT_EQ(GetShortPathNameA(gone.c_str(), shortName, MAX_PATH), 0u);
  browser.deliverFile(instance, gone.c_str());
  expected.push_back(" \"" + gone + "\"");
  EXPECT_EQ(startArguments(expected.size()), expected);
  browser.destroy(instance);
}

TEST_F(AppletLaunchTest, AboutBoxAndHomePage) {
  NPP_t instance{};
  HWND embed = startApplet(instance, {});
  ASSERT_NE(embed, nullptr);
  {
    test::MessageBoxWatch box("Orvane Tamble(TM)");
    ASSERT_TRUE(test::chooseFromMenu(embed, POINT{20, 30}, 1001));
    ASSERT_TRUE(box.closed());
    EXPECT_EQ(box.text, "Tamble Plug-In 1.5");
  }
  ASSERT_TRUE(test::chooseFromMenu(embed, POINT{20, 30}, 1002));
  ASSERT_EQ(test::browserCalls().urls.size(), 1u);
  EXPECT_EQ(test::browserCalls().urls[0].first.rfind("http://", 0), 0u);
  EXPECT_EQ(test::browserCalls().urls[0].second, "") << "an empty target, not a missing one";
  EXPECT_TRUE(interpreter.starts(0).empty());
  browser.destroy(instance);
}

}  // namespace
}  // namespace tmb
