#include "player/host/host_requests.h"

#include <cstdlib>
#include <cstring>

#include "player/engine/movie.h"
#include "player/host/player.h"

namespace lmr {
namespace {

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The text after the command prefix, or none when `url` is a link.
const char* commandOf(const char* url) {
  const char* p = CommandPrefix;
  for (; *p != 0; ++p, ++url) {
    if (*url == 0 || upper(*url) != upper(*p)) return nullptr;
  }
  return url;
}

// `a` followed by `b` in a new heap string, or none when memory is short.
char* concat(const char* a, size_t aLength, const char* b) {
  const size_t bLength = std::strlen(b);
  auto* out = static_cast<char*>(std::malloc(aLength + bLength + 1));
  if (out == nullptr) return nullptr;
  std::memcpy(out, a, aLength);
  std::memcpy(out + aLength, b, bLength + 1);
  return out;
}

void sendCommand(Player& player, const char* command, const char* target) {
  // A player embedded without a name has no function to call.
  if (player.name == nullptr) return;
  char* function = concat(player.name, std::strlen(player.name), CommandFunctionSuffix);
  if (function == nullptr) return;
  player.platform.movieCommand(function, command, target);
  freeString(function);
}

}  // namespace

char* resolveLink(const char* base, const char* url) {
  if (std::strchr(url, ':') != nullptr || base == nullptr) return copyString(url);
  const char* slash = std::strrchr(base, '/');
  const size_t keep = slash == nullptr ? 0 : static_cast<size_t>(slash - base) + 1;
  return concat(base, keep, url);
}

void requestUrl(Player& player, const char* url, const char* target) {
  if (url == nullptr) return;
  if (target == nullptr) target = "";
  const int32_t minor = player.platform.browserMinorVersion();
  const char* command = commandOf(url);
  if (command != nullptr) {
    // Older browsers cannot reach the page's script: commands are dropped.
    if (minor >= MinorResolvesLinks) sendCommand(player, command, target);
    return;
  }
  if (*target == 0) target = DefaultTarget;
  if (minor >= MinorResolvesLinks) {
    player.platform.getUrl(url, target);
    return;
  }
  char* request = resolveLink(player.streamUrl, url);
  if (request == nullptr) return;
  player.platform.getUrl(request, target);
  freeString(request);
}

void showStatus(Player& player, const char* text) {
  player.platform.showStatus(text != nullptr && *text != 0 ? text : nullptr);
}

void showUpdateNotice(Player& player) {
  if (player.stage.movie.version > NewestKnownVersion) showStatus(player, UpdateNotice);
}

}  // namespace lmr
