// Library-wide state of the applet plug-in: the browser's table and the
// live instance records, so calls with an instance the browser already
// destroyed (or never made) are recognised. Every entry point runs on the
// browser's window thread; nothing is locked.
#pragma once

#include <cstdint>

#include "player/host/npapi/np_tables.h"

namespace tmb {

class CAppletWindow;
class CAppletLauncher;

// One embed. Allocated through the browser (NPN_MemAlloc); the browser's
// instance and each stream point to it from their private-data slot.
struct AppletInstance {
  CAppletWindow* window;      // hooks the embed's window; none until one arrives
  CAppletLauncher* launcher;  // none after teardown
  std::int32_t autoStart;     // page parameter autostart="true"
  std::int32_t canPersist;    // page parameter canpersist="true"; read by nothing
  std::int32_t mode;          // NP_EMBED or NP_FULL
  NPP npp;                    // for the browser calls of the menu
};

#if UINTPTR_MAX == 0xFFFFFFFFu
// Six 32-bit fields on the 32-bit build: what the browser is asked for.
static_assert(sizeof(AppletInstance) == 24, "AppletInstance");
#endif

// The table NP_Initialize accepted, or none.
NPNetscapeFuncs* browserTable();
void setBrowserTable(NPNetscapeFuncs* table);

// The browser's allocator; none when there is no table or it fails.
void* browserAlloc(std::uint32_t size);
void browserFree(void* block);
// NPN_GetURL when the browser serves it; the result is not used.
void browserGetUrl(NPP instance, const char* url, const char* target);

void addLiveRecord(AppletInstance* record);
void removeLiveRecord(AppletInstance* record);
// The live record the instance points to, or none.
AppletInstance* findRecord(NPP instance);
// Every live record, for teardown at library shutdown; the list is emptied.
AppletInstance* takeAnyLiveRecord();

// Fills the nine NPP_* entries of the plug-in table.
void fillAppletTable(NPPluginFuncs* table);

// Ends the record's launcher and window hook (NPP_Destroy, and
// NPP_SetWindow without a native window).
void teardown(AppletInstance& record);

}  // namespace tmb
