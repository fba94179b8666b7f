// Library-wide state of the plug-in: the module handle, the two function
// tables exchanged with the browser and the list of live instances. Every
// entry point runs on the browser's window thread, so nothing is locked.
#pragma once

#include <windows.h>

#include "player/host/npapi/np_tables.h"
#include "player/host/player.h"
#include "player/host/win32/win32_player_platform.h"

namespace lmr {

// One embed: the portable player and what the plug-in keeps beside it on
// Win32 (the browser's instance and window record, the subclassed window
// and its own procedure, the platform the player draws through).
struct PluginInstance {
  PluginInstance* next = nullptr;
  NPP instance = nullptr;
  NPWindow* npWindow = nullptr;  // the last record given, or none
  HWND window = nullptr;         // the attached window, or none
  WNDPROC previousWindowProc = nullptr;
  // Declared before the player, which draws through it to its last call.
  Win32PlayerPlatform platform;
  Player player;

  explicit PluginInstance(NPP npp);
  PluginInstance(const PluginInstance&) = delete;
  PluginInstance& operator=(const PluginInstance&) = delete;
};

struct PluginLibrary {
  HMODULE moduleHandle;
  NPNetscapeFuncs* browserTable;
  NPPluginFuncs* pluginTable;
  PluginInstance* instances;  // newest first
  int callDepth;              // calls into the library now running (PluginCall)
  PluginInstance* released;   // destroyed while a call ran: freed when it returns
};

PluginLibrary& pluginLibrary();

// One call into the library in progress: an entry point, a window message
// or a Java native holds one while it runs. A browser may destroy an
// instance inside a call the plug-in makes to it (a link or a page command
// runs the page's script, which may remove the embed), and calls still
// running below hold the instance's record: so an instance destroyed while
// a call runs is only unlinked and detached at once, and freed when the
// outermost call returns.
struct PluginCall {
  PluginCall();
  ~PluginCall();
  PluginCall(const PluginCall&) = delete;
  PluginCall& operator=(const PluginCall&) = delete;
};

// The browser's table, when it is long enough to hold the entry at
// `offset`; none before NP_Initialize and after NP_Shutdown.
NPNetscapeFuncs* browserTableWith(size_t offset);

// Fills the plug-in table's NPP_* entries; the entries that depend on the
// browser's version are set by completePluginTable.
void fillPluginTable(NPPluginFuncs* table);

// Sets the entries only browsers of minor version 9 or more know: the
// URL-notify entry (which does nothing) and the Java class.
void fillNotifyEntries(NPPluginFuncs* table);

// Sets the URL-notify and Java class entries once both tables are known and
// the browser's minor version is 9 or more; hosts exchange the tables in
// either order.
void completePluginTable();

// The live instance whose record the browser's instance points to, or none.
PluginInstance* findInstance(NPP instance);

// Unlinks the instance from the library's list, gives its window back,
// forgets the browser's handle and frees it (once no call runs).
void destroyInstance(PluginInstance* record);

// The live instance attached to this window, or none.
PluginInstance* instanceForWindow(HWND window);

// Frees every live instance record (at library shutdown).
void releaseInstances();

}  // namespace lmr
