// What a movie asks of the page that holds it: links to open, commands for
// the page's script ("LMCommand:" links), and the browser's status line.
#pragma once

#include <cstdint>

namespace lmr {

struct Player;

// A link that starts with this prefix (letters compared ignoring case) is
// a command for the page's script, not a URL.
constexpr const char* CommandPrefix = "LMCommand:";
// Appended to the embed's name to make the name of the page's function
// that receives movie commands.
constexpr const char* CommandFunctionSuffix = "_DoLMCommand";
// The target of a link that names none.
constexpr const char* DefaultTarget = "_self";
// The product's web pages: the plug-in page the About item opens, and the
// address the update notice names.
constexpr const char* PluginPageUrl = "http://www.lumora.example/plugin/";
constexpr const char* PluginPageTarget = "_top";
constexpr const char* UpdateNotice = "Visit http://www.lumora.example/ to update the Lumora plug-in.";
// Movies of a version above this are newer than the player.
constexpr int32_t NewestKnownVersion = 1;

// Opens `url` in the frame `target` (empty: the player's own). Browsers
// below MinorResolvesLinks get relative links resolved against the stream's
// URL; commands go to the page's function only on newer browsers and only
// from a player with a name. Missing strings send nothing.
void requestUrl(Player& player, const char* url, const char* target);

// The browser's status line shows `text`; none or an empty text clears it.
void showStatus(Player& player, const char* text);

// The mouse moved over the movie: a movie newer than the player says where
// to get a newer one, over whatever the buttons showed.
void showUpdateNotice(Player& player);

// The request an older browser gets for `url`: `base` up to and including
// its last "/" followed by `url`, when `url` has no ":" and there is a base;
// else a copy of `url`. A heap string the caller frees (freeString), none
// when memory is short.
char* resolveLink(const char* base, const char* url);

}  // namespace lmr
