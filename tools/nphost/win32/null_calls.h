// Calls of a plug-in's entries with a null instance, as a careless browser
// makes them: every other argument is a sound one of a page's embed, so the
// plug-in's answer is to the missing instance alone. Each call is logged
// with "null" for the instance.
#pragma once

#include <string>

#include "tools/nphost/script_parser.h"
#include "tools/nphost/win32/browser.h"

namespace lmr {

// Calls the entry (All: every entry the plug-in serves, in table order) of
// the embed's plug-in. False with a message when the plug-in does not
// serve a named entry.
bool callWithNullInstance(HostInstance& hosted, PluginEntry entry, std::string& error);

}  // namespace lmr
