// The browser calls a plug-in can make, each logged. Navigation, posting and
// plug-in-made streams are not served yet: they answer with an error.
#include <cstdlib>

#include "tools/nphost/win32/browser.h"
#include "tools/nphost/win32/instance_calls.h"
#include "tools/nphost/win32/java_runtime.h"

namespace lmr {

// A function-local static, made on the first call and shared by every browser entry for the rest
// of the process.
Browser& browser() {
  static Browser instance;
  return instance;
}

// Linear search by the address of each instance's npp record. Instances are held by unique_ptr, so
// those addresses stay put as the vector grows.
HostInstance* hostedInstance(NPP instance) {
  if (instance == nullptr) return nullptr;
  for (const auto& hosted : browser().instances) {
    if (&hosted->npp == instance) return hosted.get();
  }
  return nullptr;
}

std::string instanceName(NPP instance) {
  if (instance == nullptr) return "null";
  const HostInstance* hosted = hostedInstance(instance);
  // "?" marks a non-null record not found among the page's instances.
  return hosted != nullptr ? std::to_string(hosted->number) : "?";
}

namespace {

constexpr const char* UserAgent = "nphost/1.0";

// Every entry writes one line to the shared call log.
void log(const std::string& line) { writeLine(browser().log, line); }

std::string number(long long value) { return std::to_string(value); }

HWND windowOf(NPP instance) {
  const HostInstance* hosted = hostedInstance(instance);
  return hosted != nullptr ? hosted->window : nullptr;
}

// A link may run the page's script, which may remove the embed.
NPError getUrl(NPP instance, const char* url, const char* target) {
  // Logged before scriptMayHaveRun, so this line precedes anything that happens inside it, and
  // hosted is not used after that call.
  log(callLine("NPN_GetURL", {instanceName(instance), quoted(url), quoted(target)}, "0"));
  if (HostInstance* hosted = hostedInstance(instance)) scriptMayHaveRun(*hosted, ScriptingCall::GetUrl);
  return NPERR_NO_ERROR;
}

// Each unserved entry logs the code it returns, here "1" with NPERR_GENERIC_ERROR.
NPError postUrl(NPP instance, const char* url, const char* target, uint32 length, const char*,
                NPBool file) {
  log(callLine("NPN_PostURL",
               {instanceName(instance), quoted(url), quoted(target), number(length), number(file)},
               "1"));
  return NPERR_GENERIC_ERROR;
}

NPError requestRead(NPStream* stream, NPByteRange*) {
  log(callLine("NPN_RequestRead", {quoted(stream != nullptr ? stream->url : nullptr)}, "1"));
  return NPERR_GENERIC_ERROR;
}

NPError newStream(NPP instance, NPMIMEType type, const char* target, NPStream**) {
  log(callLine("NPN_NewStream", {instanceName(instance), quoted(type), quoted(target)}, "1"));
  return NPERR_GENERIC_ERROR;
}

// -1 tells the plug-in no bytes were taken.
int32 write(NPP instance, NPStream*, int32 length, void*) {
  log(callLine("NPN_Write", {instanceName(instance), number(length)}, "-1"));
  return -1;
}

NPError destroyStream(NPP instance, NPStream*, NPReason reason) {
  log(callLine("NPN_DestroyStream", {instanceName(instance), number(reason)}, "1"));
  return NPERR_GENERIC_ERROR;
}

void status(NPP instance, const char* message) {
  log(callLine("NPN_Status", {instanceName(instance), quoted(message)}));
  // The status bar shows a null message as empty text, while the log shows it as null.
  if (browser().statusBar != nullptr) SetWindowTextA(browser().statusBar, message != nullptr ? message : "");
}

const char* userAgent(NPP instance) {
  log(callLine("NPN_UserAgent", {instanceName(instance)}, quoted(UserAgent)));
  return UserAgent;
}

void* memAlloc(uint32 size) {
  // A zero-size request still asks for one byte, so it is not taken for a failure by a malloc that
  // may return null for zero. The log says ok or null and never the address.
  void* p = std::malloc(size == 0 ? 1 : size);
  log(callLine("NPN_MemAlloc", {number(size)}, p != nullptr ? "ok" : "null"));
  return p;
}

void memFree(void* p) {
  log(callLine("NPN_MemFree", {p != nullptr ? "ok" : "null"}));
  // free of null does nothing, so a null pointer is only logged.
  std::free(p);
}

uint32 memFlush(uint32 size) {
  log(callLine("NPN_MemFlush", {number(size)}, "0"));
  return 0;
}

void reloadPlugins(NPBool reloadPages) {
  log(callLine("NPN_ReloadPlugins", {number(reloadPages)}));
}

// The session's Java (java_runtime.h), none while it is off.
JRIEnv* getJavaEnv() {
  JRIEnv* env = javaEnvironment();
  log(callLine("NPN_GetJavaEnv", {}, env != nullptr ? "env" : "null"));
  return env;
}

// The embed's Java object, made when its instance was.
jref getJavaPeer(NPP instance) {
  const HostInstance* hosted = hostedInstance(instance);
  // A record not on the page has no peer.
  const jref peer = hosted != nullptr ? hosted->peer : nullptr;
  log(callLine("NPN_GetJavaPeer", {instanceName(instance)}, peer != nullptr ? "peer" : "null"));
  return peer;
}

NPError getUrlNotify(NPP instance, const char* url, const char* target, void*) {
  log(callLine("NPN_GetURLNotify", {instanceName(instance), quoted(url), quoted(target)}, "1"));
  return NPERR_GENERIC_ERROR;
}

NPError postUrlNotify(NPP instance, const char* url, const char* target, uint32 length,
                      const char*, NPBool file, void*) {
  log(callLine("NPN_PostURLNotify",
               {instanceName(instance), quoted(url), quoted(target), number(length), number(file)},
               "1"));
  return NPERR_GENERIC_ERROR;
}

NPError getValue(NPP instance, NPNVariable variable, void* value) {
  // Only the browser window is answered, and only when the caller gives somewhere to put it and
  // the frame window exists; everything else fails with code 1.
  if (variable == NPNVnetscapeWindow && value != nullptr && browser().frameWindow != nullptr) {
    *static_cast<HWND*>(value) = browser().frameWindow;
    log(callLine("NPN_GetValue", {instanceName(instance), number(variable)}, "0"));
    return NPERR_NO_ERROR;
  }
  log(callLine("NPN_GetValue", {instanceName(instance), number(variable)}, "1"));
  return NPERR_GENERIC_ERROR;
}

NPError setValue(NPP instance, NPPVariable variable, void*) {
  // Any variable is accepted and its value ignored.
  log(callLine("NPN_SetValue", {instanceName(instance), number(variable)}, "0"));
  return NPERR_NO_ERROR;
}

void invalidateRect(NPP instance, NPRect* rect) {
  std::vector<std::string> args{instanceName(instance)};
  if (rect == nullptr) {
    args.push_back("null");
  } else {
    // Logged in NPRect order: top, left, bottom, right.
    for (uint16 v : {rect->top, rect->left, rect->bottom, rect->right}) args.push_back(number(v));
  }
  log(callLine("NPN_InvalidateRect", args));
  HWND window = windowOf(instance);
  if (window == nullptr) return;
  if (rect == nullptr) {
    InvalidateRect(window, nullptr, FALSE);
    return;
  }
  // RECT takes left, top, right, bottom, so an NPRect of top 10, left 20, bottom 30, right 40
  // becomes {20, 10, 40, 30}. FALSE leaves the background unerased.
  RECT r{rect->left, rect->top, rect->right, rect->bottom};
  InvalidateRect(window, &r, FALSE);
}

void invalidateRegion(NPP instance, NPRegion region) {
  log(callLine("NPN_InvalidateRegion", {instanceName(instance)}));
  HWND window = windowOf(instance);
  // The region is taken as a Windows region handle.
  if (window != nullptr) InvalidateRgn(window, static_cast<HRGN>(region), FALSE);
}

void forceRedraw(NPP instance) {
  log(callLine("NPN_ForceRedraw", {instanceName(instance)}));
  HWND window = windowOf(instance);
  // UpdateWindow paints at once only when the window has an invalid area, so this redraws what
  // earlier invalidations marked.
  if (window != nullptr) UpdateWindow(window);
}

}  // namespace

NPNetscapeFuncs browserTable(int minor) {
  // Zeroed so any entry not set below is null; size tells the plug-in how large a table it got.
  NPNetscapeFuncs table{};
  table.size = sizeof table;
  // Major goes in the high byte and minor in the low, so minor 9 gives low byte 9; minor & 0xFF
  // keeps a larger value from reaching the major byte.
  table.version = static_cast<uint16>((NP_VERSION_MAJOR << 8) | (minor & 0xFF));
  table.geturl = getUrl;
  table.posturl = postUrl;
  table.requestread = requestRead;
  table.newstream = newStream;
  table.write = write;
  table.destroystream = destroyStream;
  table.status = status;
  table.uagent = userAgent;
  table.memalloc = memAlloc;
  table.memfree = memFree;
  table.memflush = memFlush;
  table.reloadplugins = reloadPlugins;
  table.getJavaEnv = getJavaEnv;
  table.getJavaPeer = getJavaPeer;
  table.geturlnotify = getUrlNotify;
  table.posturlnotify = postUrlNotify;
  table.getvalue = getValue;
  table.setvalue = setValue;
  table.invalidaterect = invalidateRect;
  table.invalidateregion = invalidateRegion;
  table.forceredraw = forceRedraw;
  return table;
}

}  // namespace lmr
