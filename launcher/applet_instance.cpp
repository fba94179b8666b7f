// The NPP_* entries of the applet plug-in. Calls with no instance, or with
// one whose record is gone, do nothing and answer the interface's error
// codes; nothing a browser passes can crash the library.
#include <windows.h>

#include <new>

#include "launcher/applet_launcher.h"
#include "launcher/applet_library.h"
#include "launcher/applet_window.h"
#include "launcher/core/applet_parameters.h"
#include "launcher/core/launch_command.h"

namespace tmb {
namespace {

// NPP_WriteReady: any amount is taken (and dropped); the file comes later.
constexpr int32 AcceptAnyAmount = 0x0FFFFFFF;

// The grey of the printed placeholder's outline.
constexpr COLORREF PlaceholderOutline = RGB(128, 128, 128);

// When the browser's allocator fails, NPP_New answers out-of-memory and
// leaves the instance without a record: every later call for it is then a
// call for an instance without record.
NPError newInstance(NPMIMEType, NPP instance, uint16 mode, int16 argc, char* names[], char* values[],
                    NPSavedData*) {
  if (instance == nullptr) return NPERR_INVALID_INSTANCE_ERROR;
  void* memory = browserAlloc(sizeof(AppletInstance));
  if (memory == nullptr) {
    instance->pdata = nullptr;
    return NPERR_OUT_OF_MEMORY_ERROR;
  }
  auto* record = new (memory) AppletInstance{};
  record->window = nullptr;
  record->launcher = new (std::nothrow) CAppletLauncher();
  record->mode = mode;
  record->npp = instance;
  const AppletParameters parameters = readAppletParameters(argc, names, values);
  record->autoStart = parameters.autoStart;
  record->canPersist = parameters.canPersist;
  addLiveRecord(record);
  instance->pdata = record;
  return NPERR_NO_ERROR;
}

// An instance without record (never made, allocation failed, destroyed
// already) has nothing to end.
NPError destroyInstance(NPP instance, NPSavedData** save) {
  if (save != nullptr) *save = nullptr;
  if (instance == nullptr) return NPERR_INVALID_INSTANCE_ERROR;
  AppletInstance* record = findRecord(instance);
  if (record == nullptr) return NPERR_NO_ERROR;
  teardown(*record);
  removeLiveRecord(record);
  instance->pdata = nullptr;
  record->~AppletInstance();
  browserFree(record);
  return NPERR_NO_ERROR;
}

NPError setWindow(NPP instance, NPWindow* window) {
  if (window == nullptr) return NPERR_GENERIC_ERROR;
  if (instance == nullptr) return NPERR_INVALID_INSTANCE_ERROR;
  AppletInstance* record = findRecord(instance);
  if (record == nullptr) return NPERR_GENERIC_ERROR;
  if (window->window == nullptr) {
    // Stop drawing: the hook and the launcher end; before any hook there
    // is nothing to end.
    if (record->window != nullptr) teardown(*record);
    return NPERR_NO_ERROR;
  }
  if (record->window == nullptr) {
    record->window = new (std::nothrow) CAppletWindow();
    if (record->window == nullptr) return NPERR_OUT_OF_MEMORY_ERROR;
    if (!record->window->SubclassWindow(static_cast<HWND>(window->window))) {
      // The one message the plug-in shows; the unhooked object stays, so
      // later windows only ask for repaints that reach nothing.
      MessageBoxA(nullptr, "SubclassWindow Failed", "Tamble Launcher", MB_OK);
      return NPERR_GENERIC_ERROR;
    }
    record->window->owner = record;
  }
  // Later windows, the same or another, only repaint the one hooked first.
  record->window->Invalidate(true);
  record->window->UpdateWindow();
  return NPERR_NO_ERROR;
}

// The browser is asked to save the data to a file and report it through
// NPP_StreamAsFile.
NPError newStream(NPP instance, NPMIMEType, NPStream* stream, NPBool, uint16* streamType) {
  AppletInstance* record = findRecord(instance);
  if (record == nullptr) return NPERR_INVALID_INSTANCE_ERROR;
  if (stream != nullptr) stream->pdata = record;
  if (streamType != nullptr) *streamType = NP_ASFILE;
  return NPERR_NO_ERROR;
}

NPError destroyStream(NPP, NPStream*, NPReason) {
  return NPERR_NO_ERROR;
}

int32 writeReady(NPP, NPStream*) {
  return AcceptAnyAmount;
}

int32 write(NPP, NPStream*, int32, int32 length, void*) {
  return length;
}

// Each file replaces the one before; it starts the interpreter at once
// when the page and WIN.INI both allow it, with the mode the menu chose
// last (plain when none was chosen since the menu last opened).
void streamAsFile(NPP instance, NPStream*, const char* fileName) {
  AppletInstance* record = findRecord(instance);
  if (record == nullptr || fileName == nullptr || *fileName == '\0') return;
  if (record->launcher == nullptr) return;
  record->launcher->SetAppletFile(fileName);
  const int autoStartOn = static_cast<int>(GetProfileIntA("Applet Execution", "AutoStartOn", 0));
  if (autoStartsOnFile(autoStartOn, record->autoStart)) record->launcher->Launch();
}

// A full-page applet is printed by the browser; an embedded one as a grey
// outlined rectangle of the embed's size, filled with the context's brush.
// Browsers hand the printer context in platformPrint, some in the window
// field instead: the first one set is taken.
void print(NPP instance, NPPrint* printRecord) {
  if (printRecord == nullptr || findRecord(instance) == nullptr) return;
  if (printRecord->mode == NP_FULL) {
    printRecord->print.fullPrint.pluginPrinted = 0;
    return;
  }
  const NPEmbedPrint& embed = printRecord->print.embedPrint;
  auto dc = static_cast<HDC>(embed.platformPrint != nullptr ? embed.platformPrint : embed.window.window);
  if (dc == nullptr) return;
  HPEN pen = CreatePen(PS_SOLID, 1, PlaceholderOutline);
  if (pen == nullptr) return;
  HGDIOBJ previous = SelectObject(dc, pen);
  const int left = embed.window.x;
  const int top = embed.window.y;
  Rectangle(dc, left, top, left + static_cast<int>(embed.window.width),
            top + static_cast<int>(embed.window.height));
  SelectObject(dc, previous);
  DeleteObject(pen);
}

}  // namespace

void fillAppletTable(NPPluginFuncs* table) {
  table->newp = newInstance;
  table->destroy = destroyInstance;
  table->setwindow = setWindow;
  table->newstream = newStream;
  table->destroystream = destroyStream;
  table->asfile = streamAsFile;
  table->writeready = writeReady;
  table->write = write;
  table->print = print;
  table->event = nullptr;
}

}  // namespace tmb
