// nphost's side of the plug-in interface: the browser table it hands to
// plug-ins and the page's embeds as instances. The browser's calls carry
// no context but the instance, so this state is one per process.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "player/host/npapi/np_tables.h"
#include "tools/nphost/call_log.h"
#include "tools/nphost/embed_parser.h"

namespace lmr {

struct HostInstance {
  NPP_t npp{};
  int number = 0;  // 0, 1, ... in page order; names the instance in the log and scripts
  Embed embed;
  std::string mimeType;
  HWND window = nullptr;
  NPWindow npWindow{};
  bool created = false;
  int sourceStream = 0;               // the src stream's id; 0 when it was refused
  NPPluginFuncs* table = nullptr;     // the plug-in's entry points
  jref peer = nullptr;                // the embed's Java object; outlives the instance
};

struct Browser {
  CallLog log;
  HWND frameWindow = nullptr;  // the browser's top-level window
  HWND pageWindow = nullptr;   // the page in it, parent of the embeds' windows
  HWND statusBar = nullptr;    // below the page: the last NPN_Status text
  std::vector<std::unique_ptr<HostInstance>> instances;
};

Browser& browser();

// How the log names an instance: its number, "null", or "?" for a record
// the page never made.
std::string instanceName(NPP instance);

// The browser table of version 0.minor with every entry served.
NPNetscapeFuncs browserTable(int minor);

}  // namespace lmr
