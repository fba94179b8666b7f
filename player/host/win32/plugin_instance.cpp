// The NPP_* entries: each embed's player is made, attached to its window,
// fed its stream, printed and destroyed here; every entry answers a
// browser's unexpected call orders (no instance, a stale one, twice) with
// the browser interface's error codes and touches nothing it does not own.
// The entries that may call back into the browser (a window that starts
// the clock, a block that runs frame actions) hold a PluginCall: the
// browser may destroy the instance inside that call.
#include <new>

#include "player/host/embed_parameters.h"
#include "player/host/player_stream.h"
#include "player/host/win32/java_glue.h"
#include "player/host/win32/player_window.h"
#include "player/host/win32/plugin_library.h"
#include "player/host/win32/plugin_print.h"

namespace lmr {
namespace {

NPError newInstance(NPMIMEType, NPP instance, uint16 mode, int16 count, char* names[], char* values[],
                    NPSavedData*) {
  if (instance == nullptr) return NPERR_INVALID_INSTANCE_ERROR;
  auto* record = new (std::nothrow) PluginInstance(instance);
  if (record == nullptr) return NPERR_OUT_OF_MEMORY_ERROR;
  PluginLibrary& library = pluginLibrary();
  record->next = library.instances;
  library.instances = record;
  instance->pdata = record;
  record->player.mode = mode;
  if (count > 0) applyEmbedParameters(record->player, mode, count, names, values);
  return NPERR_NO_ERROR;
}

// Destroying an instance that is gone (or never was) changes nothing.
NPError destroy(NPP instance, NPSavedData**) {
  PluginInstance* record = findInstance(instance);
  if (record == nullptr) return NPERR_NO_ERROR;
  instance->pdata = nullptr;
  destroyInstance(record);
  return NPERR_NO_ERROR;
}

NPError setWindow(NPP instance, NPWindow* window) {
  if (window == nullptr) return NPERR_GENERIC_ERROR;
  if (instance == nullptr) return NPERR_INVALID_INSTANCE_ERROR;
  PluginCall call;
  PluginInstance* record = findInstance(instance);
  if (record == nullptr) return NPERR_GENERIC_ERROR;
  // A record without a handle before any other: nothing to detach from.
  if (window->window == nullptr && record->npWindow == nullptr) return NPERR_NO_ERROR;
  record->npWindow = window;
  // The same handle again is released and taken again: its size may have
  // changed, and a playing movie plays on.
  setPlayerWindow(*record, static_cast<HWND>(window->window));
  return NPERR_NO_ERROR;
}

// One stream per instance in its whole life.
NPError newStream(NPP instance, NPMIMEType, NPStream* stream, NPBool, uint16* streamType) {
  PluginInstance* record = findInstance(instance);
  if (record == nullptr) return NPERR_INVALID_INSTANCE_ERROR;
  if (stream == nullptr) return NPERR_GENERIC_ERROR;
  if (openStream(record->player, stream, stream->url) != StreamAccepted) return NPERR_GENERIC_ERROR;
  stream->pdata = record;
  if (streamType != nullptr) *streamType = NP_NORMAL;
  return NPERR_NO_ERROR;
}

NPError destroyStream(NPP instance, NPStream* stream, NPReason) {
  PluginInstance* record = findInstance(instance);
  if (record != nullptr) closeStream(record->player, stream);
  return NPERR_NO_ERROR;
}

void streamAsFile(NPP, NPStream*, const char*) {}

int32 writeReady(NPP instance, NPStream*) {
  PluginInstance* record = findInstance(instance);
  if (record == nullptr) return UnlimitedWriteBytes;
  return writeReadyBytes(record->player);
}

// Blocks of the accepted stream are consumed whole; blocks of any other
// stream are refused. A browser reads the answer as bytes consumed, so a
// write without an instance answers -1, which ends that stream, rather
// than an error code it would take for two bytes stored.
constexpr int32 WriteEndsTheStream = -1;

int32 write(NPP instance, NPStream* stream, int32, int32 length, void* buffer) {
  if (instance == nullptr) return WriteEndsTheStream;
  PluginCall call;
  PluginInstance* record = findInstance(instance);
  if (record == nullptr) return 0;
  // On palette screens the window's offscreen takes the adopted colours.
  ensureScreenOffscreen(*record);
  return writeStream(record->player, stream, static_cast<const uint8_t*>(buffer), length);
}

// In full-page mode the browser prints the page; an embedded movie prints
// itself into the browser's printer context.
void print(NPP instance, NPPrint* printRecord) {
  if (instance == nullptr || printRecord == nullptr) return;
  PluginInstance* record = findInstance(instance);
  if (printRecord->mode == NP_FULL) {
    printRecord->print.fullPrint.pluginPrinted = 0;
    return;
  }
  if (record != nullptr) printEmbedded(*record, printRecord->print.embedPrint);
}

void urlNotify(NPP, const char*, NPReason, void*) {}

}  // namespace

void fillPluginTable(NPPluginFuncs* table) {
  table->newp = newInstance;
  table->destroy = destroy;
  table->setwindow = setWindow;
  table->newstream = newStream;
  table->destroystream = destroyStream;
  table->asfile = streamAsFile;
  table->writeready = writeReady;
  table->write = write;
  table->print = print;
  table->event = nullptr;
}

// The Java class the browser makes each embed's script object from: the
// registered Lumora class, or none without Java.
void fillNotifyEntries(NPPluginFuncs* table) {
  table->urlnotify = urlNotify;
  table->javaClass = javaClassEntry();
}

}  // namespace lmr
