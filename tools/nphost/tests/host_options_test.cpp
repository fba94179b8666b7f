/*
 * Drives parseHostOptions with argument lists: every option at once, the defaults when only a page
 * is given, each usage error, each --java mode, and --help without a page.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tools/nphost/host_options.h"

namespace lmr {
namespace {

// The list has no program name in front; its first element is already an argument, as the
// page-only test shows.
bool parse(const std::vector<const char*>& args, HostOptions& options, std::string& error) {
  return parseHostOptions(static_cast<int>(args.size()), args.data(), options, error);
}

TEST(HostOptions, EveryOptionAndThePage) {
  HostOptions options;
  std::string error;
  // A value is the next element whole, spaces kept; --objects takes none, and the one bare
  // argument is the page.
  ASSERT_TRUE(parse({"--plugins", "C:\\plug ins", "--minor", "6", "--chunk", "1", "--rate", "2400",
                     "--java", "off", "--objects", "--log", "calls.txt", "--script", "s.txt", "page.html"},
                    options, error))
      << error;
  EXPECT_EQ(options.pluginsDir, "C:\\plug ins");
  EXPECT_EQ(options.browserMinor, 6);
  EXPECT_EQ(options.chunk, 1);
  EXPECT_EQ(options.rate, 2400);
  EXPECT_EQ(options.java, JavaMode::Off);
  EXPECT_TRUE(options.objects);
  EXPECT_EQ(options.logFile, "calls.txt");
  EXPECT_EQ(options.scriptFile, "s.txt");
  EXPECT_EQ(options.page, "page.html");
}

TEST(HostOptions, DefaultsWithThePageAlone) {
  HostOptions options;
  std::string error;
  ASSERT_TRUE(parse({"page.html"}, options, error));
  EXPECT_EQ(options.pluginsDir, "");
  EXPECT_EQ(options.browserMinor, 9);
  EXPECT_EQ(options.chunk, 4096);
  EXPECT_EQ(options.rate, 0);
  EXPECT_EQ(options.java, JavaMode::On);
  EXPECT_FALSE(options.objects);
  EXPECT_EQ(options.logFile, "");
}

struct UsageError {
  std::vector<const char*> args;
  const char* message;
};

TEST(HostOptions, UsageErrorsSayWhatIsWrong) {
  // Errors are matched as substrings, so the short entries check only the start of the message.
  // Values must be plain digits in range, so a sign, a trailing letter, an empty value or one past
  // int all fail. The words for --java are case-sensitive.
  const UsageError cases[] = {
      {{}, "no page given"},
      {{"--log", "x.txt"}, "no page given"},
      {{"a.html", "b.html"}, "only one page"},
      {{"--frobnicate", "a.html"}, "unknown option --frobnicate"},
      {{"a.html", "--log"}, "--log needs a value"},
      {{"--plugins", "", "a.html"}, "--plugins needs a value"},
      {{"--minor", "256", "a.html"}, "--minor takes a whole number from 0 to 255"},
      {{"--minor", "-1", "a.html"}, "--minor takes"},
      {{"--minor", "9x", "a.html"}, "--minor takes"},
      {{"--chunk", "0", "a.html"}, "--chunk takes a whole number from 1"},
      {{"--chunk", "", "a.html"}, "--chunk takes"},
      {{"--chunk", "2147483648", "a.html"}, "--chunk takes"},
      {{"--rate", "+5", "a.html"}, "--rate takes"},
      {{"--rate", "99999999999999999999", "a.html"}, "--rate takes"},
      {{"--java", "maybe", "a.html"}, "--java takes on, off or empty, not 'maybe'"},
      {{"--java", "", "a.html"}, "--java takes on, off or empty"},
      {{"--java", "ON", "a.html"}, "--java takes"},
      {{"a.html", "--java"}, "--java needs a value"},
  };
  for (const UsageError& c : cases) {
    HostOptions options;
    std::string error;
    // Each case must fail, and its expected text must appear somewhere in error.
    EXPECT_FALSE(parse(c.args, options, error)) << c.message;
    EXPECT_NE(error.find(c.message), std::string::npos) << "got: " << error;
  }
}

TEST(HostOptions, EachJavaMode) {
  const std::pair<const char*, JavaMode> modes[] = {
      {"on", JavaMode::On}, {"off", JavaMode::Off}, {"empty", JavaMode::Empty}};
  for (const auto& [name, mode] : modes) {
    HostOptions options;
    std::string error;
    ASSERT_TRUE(parse({"--java", name, "a.html"}, options, error)) << error;
    EXPECT_EQ(options.java, mode) << name;
  }
}

TEST(HostOptions, HelpNeedsNoPage) {
  HostOptions options;
  std::string error;
  // --help succeeds even though no page is given.
  ASSERT_TRUE(parse({"--help"}, options, error));
  EXPECT_TRUE(options.help);
}

}  // namespace
}  // namespace lmr
