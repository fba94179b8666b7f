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
#include "tools/nphost/script_parser.h"

namespace lmr {

using NP_ShutdownFunc = NPError(WINAPI*)();

// A loaded plug-in library and the tables exchanged with it. Once shut
// down, nothing calls into it again; it is unloaded at the end of the page.
struct HostedPlugin {
  HMODULE module = nullptr;
  NP_ShutdownFunc shutdown = nullptr;
  NPPluginFuncs table{};
  NPNetscapeFuncs browserTable{};
  bool shutDown = false;
};

struct HostInstance {
  NPP_t npp{};
  int number = 0;  // 0, 1, ... in page order; names the instance in the log and scripts
  Embed embed;
  std::string mimeType;
  HWND window = nullptr;
  NPWindow npWindow{};
  bool created = false;
  int sourceStream = 0;               // the src stream's id; 0 when it was refused
  std::string sourcePath;             // the src file, streamed again when the embed is made again
  int top = 0;                        // where its window stands in the page
  NPPluginFuncs* table = nullptr;     // the plug-in's entry points
  HostedPlugin* plugin = nullptr;     // the library they lie in
  jref peer = nullptr;                // the embed's Java object; outlives the instance
  // A script armed this call to destroy the instance before it returns.
  bool destroyArmed = false;
  ScriptingCall destroyingCall = ScriptingCall::GetUrl;
  // The stream record of calls with a null instance and its URL (the
  // embed's src): valid all the run.
  NPStream strayStream{};
  std::string strayUrl;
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

// The page's instance whose record this is, or none.
HostInstance* hostedInstance(NPP instance);

// The browser table of version 0.minor with every entry served.
NPNetscapeFuncs browserTable(int minor);

}  // namespace lmr
