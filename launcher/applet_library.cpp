/*
 * Keeps the plug-in's process-wide state in one object: the browser's function table and the list
 * of live instance records. Each browser helper reads the table on every call and does nothing, or
 * gives null, when the table or its entry is missing. Records enter the list at NPP_New and leave
 * it at destroy or shutdown. findRecord accepts an instance's pointer only while it is in the
 * list, so a stale pointer is refused.
 */
#include "launcher/applet_library.h"

#include <vector>

#include "launcher/applet_launcher.h"
#include "launcher/applet_window.h"

namespace tmb {
namespace {

struct LauncherLibrary {
  NPNetscapeFuncs* browserTable = nullptr;
  std::vector<AppletInstance*> liveRecords;
};

LauncherLibrary& library() {
  // Built on first use, so the state exists before any entry point reads it.
  static LauncherLibrary state;
  return state;
}

}  // namespace

NPNetscapeFuncs* browserTable() {
  return library().browserTable;
}
void setBrowserTable(NPNetscapeFuncs* table) {
  library().browserTable = table;
}

void* browserAlloc(std::uint32_t size) {
  NPNetscapeFuncs* table = browserTable();
  if (table == nullptr || table->memalloc == nullptr) return nullptr;
  return table->memalloc(size);
}

void browserFree(void* block) {
  NPNetscapeFuncs* table = browserTable();
  // A null block is skipped, so freeing nothing is harmless.
  if (block != nullptr && table != nullptr && table->memfree != nullptr) table->memfree(block);
}

void browserGetUrl(NPP instance, const char* url, const char* target) {
  NPNetscapeFuncs* table = browserTable();
  if (table != nullptr && table->geturl != nullptr) table->geturl(instance, url, target);
}

void addLiveRecord(AppletInstance* record) {
  library().liveRecords.push_back(record);
}

void removeLiveRecord(AppletInstance* record) {
  std::vector<AppletInstance*>& records = library().liveRecords;
  for (auto it = records.begin(); it != records.end(); ++it) {
    if (*it == record) {
      // Only the first match is erased and the scan stops at once, since erasing invalidates the
      // iterator.
      records.erase(it);
      return;
    }
  }
}

AppletInstance* findRecord(NPP instance) {
  if (instance == nullptr || instance->pdata == nullptr) return nullptr;
  for (AppletInstance* record : library().liveRecords) {
    // Compared by address only: the pointer is not read through until it is found in the list.
    if (record == instance->pdata) return record;
  }
  return nullptr;
}

AppletInstance* takeAnyLiveRecord() {
  std::vector<AppletInstance*>& records = library().liveRecords;
  if (records.empty()) return nullptr;
  // Taken from the back, so a shutdown drain gets each record once, newest first.
  AppletInstance* record = records.back();
  records.pop_back();
  return record;
}

void teardown(AppletInstance& record) {
  if (record.launcher != nullptr) {
    delete record.launcher;
    // Nulled so a second teardown finds nothing to end; SetWindow without a window, then
    // NPP_Destroy, both call teardown.
    record.launcher = nullptr;
  }
  if (record.window != nullptr) {
    // Puts the window's own procedure back (when one was recorded) and
    // detaches the object before it goes.
    record.window->UnsubclassWindow();
    delete record.window;
    record.window = nullptr;
  }
}

}  // namespace tmb
