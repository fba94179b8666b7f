// The applet's embed parameters as pages wrote them.
#include "launcher/core/applet_parameters.h"

#include <gtest/gtest.h>

#include <vector>

namespace tmb {
namespace {

struct Pair {
  const char* name;
  const char* value;
};

// Splits the pairs into the two parallel arrays the reader takes; index i in each belongs to the
// same pair.
AppletParameters read(const std::vector<Pair>& pairs) {
  std::vector<const char*> names;
  std::vector<const char*> values;
  for (const Pair& p : pairs) {
    names.push_back(p.name);
    values.push_back(p.value);
  }
  return readAppletParameters(static_cast<int>(pairs.size()), names.data(), values.data());
}

TEST(AppletParameters, OnlyTrueInAnyCaseSetsAFlag) {
  struct Case {
    std::vector<Pair> pairs;
    int autoStart;
    int canPersist;
  };
  // A trailing blank, other words, digits and the empty value all leave the flag 0. The last case
  // uses a longer name and then swaps name and value, and neither matches.
  const Case cases[] = {
      {{{"autostart", "true"}}, 1, 0},
      {{{"AutoStart", "TRUE"}}, 1, 0},
      {{{"autostart", "yes"}}, 0, 0},
      {{{"autostart", "1"}}, 0, 0},
      {{{"autostart", "true "}}, 0, 0},
      {{{"autostart", ""}}, 0, 0},
      {{{"CANPERSIST", "True"}}, 0, 1},
      {{{"src", "a.tmx"}, {"width", "64"}, {"autostart", "tRuE"}, {"canpersist", "true"}}, 1, 1},
      // A later "false" leaves the flag set: only "true" changes it.
      {{{"autostart", "true"}, {"autostart", "false"}}, 1, 0},
      {{{"autostartx", "true"}, {"true", "autostart"}}, 0, 0},
  };
  for (const Case& c : cases) {
    AppletParameters p = read(c.pairs);
    // Failure messages show only the first pair of each case.
    EXPECT_EQ(p.autoStart, c.autoStart) << c.pairs[0].name << "=" << c.pairs[0].value;
    EXPECT_EQ(p.canPersist, c.canPersist) << c.pairs[0].name << "=" << c.pairs[0].value;
  }
}

// A null name or value skips just that pair. A null list gives all flags 0, and a negative count
// runs the loop zero times.
TEST(AppletParameters, MissingListsAndEntriesAreSkipped) {
  const char* names[] = {nullptr, "autostart", "canpersist"};
  const char* values[] = {"true", nullptr, "true"};
  AppletParameters p = readAppletParameters(3, names, values);
  EXPECT_EQ(p.autoStart, 0);
  EXPECT_EQ(p.canPersist, 1);
  EXPECT_EQ(readAppletParameters(3, nullptr, values).canPersist, 0);
  EXPECT_EQ(readAppletParameters(-1, names, values).canPersist, 0);
}

TEST(AppletParameters, CaseFoldingIsAsciiOnly) {
  EXPECT_TRUE(equalsIgnoringAsciiCase("AutoStart", "autostart"));
  EXPECT_FALSE(equalsIgnoringAsciiCase("autostar", "autostart"));
  EXPECT_FALSE(equalsIgnoringAsciiCase("autostart", "autostar"));
  // 0xC4 and 0xE4 are one letter in two cases in code page 1252, but not
  // ASCII letters: they stay different.
  EXPECT_FALSE(equalsIgnoringAsciiCase("\xC4", "\xE4"));
}

}  // namespace
}  // namespace tmb
