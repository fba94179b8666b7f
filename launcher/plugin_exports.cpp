// The three exports a browser looks up by name: stdcall, undecorated
// through NPTMB32.def. Both tables are checked against the sizes of the
// oldest browsers this plug-in serves before any entry is touched.
#include <windows.h>

#include "launcher/applet_library.h"

namespace {

// The interface version this plug-in announces: 0.6.
constexpr uint16 AppletTableVersion = 6;

}  // namespace

extern "C" NPError WINAPI NP_GetEntryPoints(NPPluginFuncs* table) {
  if (table == nullptr || table->size < NPPluginFuncsSizeThroughEvent) {
    return NPERR_INVALID_FUNCTABLE_ERROR;
  }
  table->version = AppletTableVersion;
  tmb::fillAppletTable(table);
  return NPERR_NO_ERROR;
}

// A refused table is not kept: nothing is ever read from it.
extern "C" NPError WINAPI NP_Initialize(NPNetscapeFuncs* table) {
  if (table == nullptr) return NPERR_INVALID_FUNCTABLE_ERROR;
  if ((table->version >> 8) != NP_VERSION_MAJOR) return NPERR_INCOMPATIBLE_VERSION_ERROR;
  if (table->size < NPNetscapeFuncsSizeThroughReload) return NPERR_INVALID_FUNCTABLE_ERROR;
  tmb::setBrowserTable(table);
  return NPERR_NO_ERROR;
}

// Instances the browser left behind are ended and handed back to its
// allocator while the table is still known.
extern "C" NPError WINAPI NP_Shutdown() {
  while (tmb::AppletInstance* record = tmb::takeAnyLiveRecord()) {
    tmb::teardown(*record);
    record->~AppletInstance();
    tmb::browserFree(record);
  }
  tmb::setBrowserTable(nullptr);
  return NPERR_NO_ERROR;
}
