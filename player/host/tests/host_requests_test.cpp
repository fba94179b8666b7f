// Host requests: links for both browser generations with relative links
// resolved for old browsers, movie commands for the page's script, and
// the status line.
#include "player/host/host_requests.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/host/embed_parameters.h"
#include "player/host/player.h"
#include "player/host/tests/fake_platform.h"

namespace lmr {
namespace {

using test::FakePlatform;

// Each case sets the browser's minor version, the stream URL and the embed name, then requests one
// URL with a target; `requests` is what the fake platform records, in order. A null embed name
// leaves the player without a name.
struct Case {
  const char* name;
  int32_t minor;
  const char* streamUrl;
  const char* embedName;
  const char* url;
  const char* target;
  std::vector<std::string> requests;
};

TEST(HostRequests, LinksAndCommandsReachTheBrowserAsItsGenerationExpects) {
  const Case cases[] = {
      {"a link", 9, "a/b/c.lmr", "m", "http://x/y.html", "_blank", {"url \"http://x/y.html\" \"_blank\""}},
      {"no target opens in the player's frame", 9, nullptr, "m", "next.html", "", {"url \"next.html\" \"_self\""}},
      {"new browsers resolve relative links", 9, "a/b/c.lmr", "m", "next.lmr", "", {"url \"next.lmr\" \"_self\""}},
      {"old browsers get them resolved", 8, "a/b/c.lmr", "m", "next.lmr", "", {"url \"a/b/next.lmr\" \"_self\""}},
      {"old: a scheme goes unchanged", 8, "a/b/c.lmr", "m", "http://x/y", "t", {"url \"http://x/y\" \"t\""}},
      {"old: any colon goes unchanged", 8, "a/b/c.lmr", "m", "page:2", "", {"url \"page:2\" \"_self\""}},
      {"old: a stream URL without a slash", 8, "c.lmr", "m", "next.lmr", "", {"url \"next.lmr\" \"_self\""}},
      {"old: a full stream URL", 8, "http://site/films/c.lmr?x=1", "m", "n.lmr", "",
       {"url \"http://site/films/n.lmr\" \"_self\""}},
      {"old: no stream URL", 8, nullptr, "m", "next.lmr", "", {"url \"next.lmr\" \"_self\""}},
      {"an empty link goes as it is", 9, nullptr, "m", "", "", {"url \"\" \"_self\""}},
      {"a command", 9, nullptr, "movie", "lmcommand:play", "now",
       {"command \"movie_DoLMCommand\" \"play\" \"now\""}},
      {"a command keeps an empty target", 9, nullptr, "movie", "LMCOMMAND:stop", "",
       {"command \"movie_DoLMCommand\" \"stop\" \"\""}},
      {"an empty command", 9, nullptr, "movie", "LMCommand:", "x", {"command \"movie_DoLMCommand\" \"\" \"x\""}},
      {"the prefix without its colon is a link", 9, nullptr, "m", "LMCommand", "", {"url \"LMCommand\" \"_self\""}},
      {"a shorter prefix is a link", 9, nullptr, "m", "LMComm", "", {"url \"LMComm\" \"_self\""}},
      {"old browsers drop commands", 8, "a/b/c.lmr", "movie", "LMCommand:play", "", {}},
      {"a player without a name drops commands", 9, nullptr, nullptr, "LMCommand:play", "", {}},
      {"no URL sends nothing", 9, nullptr, "m", nullptr, "", {}},
  };
  // A fresh platform and player for each case, so no requests or name carry over between cases.
  for (const Case& c : cases) {
    FakePlatform platform;
    platform.minorVersion = c.minor;
    Player player(platform);
    player.streamUrl = copyString(c.streamUrl);
    // The "name" parameter supplies the prefix of the script function: "movie" becomes
    // "movie_DoLMCommand".
    if (c.embedName != nullptr) applyParameter(player, "name", c.embedName);
    // The "LMCommand:" prefix is matched without regard to case and needs its colon. Whatever
    // follows the colon is the command, possibly empty.
    requestUrl(player, c.url, c.target);
    EXPECT_EQ(platform.requests, c.requests) << c.name;
  }
}

// A null target acts like "": a link opens in "_self" and a command gets an empty target. The name
// applied after the first request still counts for the second.
TEST(HostRequests, NoTargetCountsAsEmpty) {
  FakePlatform platform;
  Player player(platform);
  requestUrl(player, "a.html", nullptr);
  applyParameter(player, "name", "m");
  requestUrl(player, "LMCommand:go", nullptr);
  EXPECT_EQ(platform.requests,
            (std::vector<std::string>{"url \"a.html\" \"_self\"", "command \"m_DoLMCommand\" \"go\" \"\""}));
}

// An empty text and a null text both reach the platform as null, recorded as none, which clears
// the line.
TEST(HostRequests, EmptyStatusTextsClearTheStatusLine) {
  FakePlatform platform;
  Player player(platform);
  showStatus(player, "Hello");
  showStatus(player, "");
  showStatus(player, nullptr);
  EXPECT_EQ(platform.requests, (std::vector<std::string>{"status \"Hello\"", "status none", "status none"}));
}

// Versions 0 and 1 send nothing. Versions 2 and 9 each send exactly one status request with the
// notice.
TEST(HostRequests, OnlyMoviesNewerThanThePlayerShowTheUpdateNotice) {
  for (int32_t version : {0, 1, 2, 9}) {
    FakePlatform platform;
    Player player(platform);
    player.stage.movie.version = version;
    showUpdateNotice(player);
    const std::vector<std::string> expected =
        version > 1 ? std::vector<std::string>{"status \"" + std::string(UpdateNotice) + "\""}
                    : std::vector<std::string>{};
    EXPECT_EQ(platform.requests, expected) << version;
  }
}

}  // namespace
}  // namespace lmr
