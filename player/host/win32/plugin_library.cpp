#include "player/host/win32/plugin_library.h"

#include "player/host/win32/player_window.h"
#include "player/host/win32/screen_resources.h"

namespace lmr {

PluginInstance::PluginInstance(NPP npp) : instance(npp), player(platform) {
  platform.instance = npp;
  player.instance = npp;
}

PluginLibrary& pluginLibrary() {
  static PluginLibrary library{};
  return library;
}

NPNetscapeFuncs* browserTableWith(size_t offset) {
  NPNetscapeFuncs* table = pluginLibrary().browserTable;
  if (table == nullptr || table->size < offset + sizeof(void*)) return nullptr;
  return table;
}

PluginInstance* findInstance(NPP instance) {
  if (instance == nullptr) return nullptr;
  for (PluginInstance* p = pluginLibrary().instances; p != nullptr; p = p->next) {
    if (p == instance->pdata) return p;
  }
  return nullptr;
}

PluginInstance* instanceForWindow(HWND window) {
  if (window == nullptr) return nullptr;
  for (PluginInstance* p = pluginLibrary().instances; p != nullptr; p = p->next) {
    if (p->window == window) return p;
  }
  return nullptr;
}

PluginCall::PluginCall() { ++pluginLibrary().callDepth; }

PluginCall::~PluginCall() {
  PluginLibrary& library = pluginLibrary();
  if (--library.callDepth > 0) return;
  while (library.released != nullptr) {
    PluginInstance* p = library.released;
    library.released = p->next;
    delete p;
  }
}

void destroyInstance(PluginInstance* record) {
  // The clock stops and the window gets its own procedure back while the
  // player is still whole; then the player goes.
  stop(record->player);
  setPlayerWindow(*record, nullptr);
  PluginLibrary& library = pluginLibrary();
  PluginInstance** link = &library.instances;
  while (*link != nullptr && *link != record) link = &(*link)->next;
  if (*link == record) *link = record->next;
  // Whatever the calls still running do with the player reaches neither
  // the window nor the browser.
  record->instance = nullptr;
  record->platform.instance = nullptr;
  record->player.instance = nullptr;
  if (library.callDepth > 0) {
    record->next = library.released;
    library.released = record;
    return;
  }
  delete record;
}

void releaseInstances() {
  // The shared colours and every offscreen first, then the players.
  discardScreenResources();
  PluginLibrary& library = pluginLibrary();
  while (library.instances != nullptr) {
    PluginInstance* p = library.instances;
    if (p->instance != nullptr && p->instance->pdata == p) p->instance->pdata = nullptr;
    destroyInstance(p);
  }
}

}  // namespace lmr

// The module handle is kept on every call so that resources load from this
// library; the routine never refuses a load.
extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD, LPVOID) {
  lmr::pluginLibrary().moduleHandle = module;
  return TRUE;
}
