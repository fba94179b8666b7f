#include "tools/nphost/win32/host_session.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "tools/nphost/plugin_types.h"
#include "tools/nphost/script_parser.h"
#include "tools/nphost/win32/browser.h"
#include "tools/nphost/win32/gui_objects.h"
#include "tools/nphost/win32/instance_calls.h"
#include "tools/nphost/win32/java_runtime.h"
#include "tools/nphost/win32/plugin_finder.h"
#include "tools/nphost/win32/script_runner.h"
#include "tools/nphost/win32/stream_delivery.h"

namespace lmr {
namespace {

using NP_GetEntryPointsFunc = NPError(WINAPI*)(NPPluginFuncs*);
using NP_InitializeFunc = NPError(WINAPI*)(NPNetscapeFuncs*);

// An embed without width or height gets this size, as browsers gave one.
constexpr int DefaultEmbedSize = 100;
constexpr int PageWidth = 640;
constexpr int PageHeight = 480;
constexpr int StatusHeight = 20;
// Without a script the page runs this long before it is torn down.
constexpr int UnscriptedMillis = 2000;

bool fail(const std::string& message) {
  std::fprintf(stderr, "nphost: %s\n", message.c_str());
  return false;
}

bool readFile(const std::string& path, std::string& content) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream out;
  out << in.rdbuf();
  content = out.str();
  return !in.bad();
}

std::string folderOf(const std::string& path) {
  std::size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string fullPath(const std::string& path) {
  char full[MAX_PATH];
  const DWORD n = GetFullPathNameA(path.c_str(), MAX_PATH, full, nullptr);
  return n > 0 && n < MAX_PATH ? std::string(full, n) : path;
}

// Without a script the page first loads whole: every stream runs to its
// end (whole or broken off), then the page runs for UnscriptedMillis.
void waitAllLoaded() {
  for (;;) {
    bool open = false;
    for (const auto& hosted : browser().instances) open = open || streamOpen(hosted->sourceStream);
    if (!open) return;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    pumpMessages();
  }
}

std::string programFolder() {
  char path[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  return folderOf(std::string(path, n));
}

void log(const std::string& line) { logCall(line); }

// One GuiObjects line: the process's GDI and USER objects now.
void logGuiObjects(const char* when) {
  const GuiObjectCounts counts = countGuiObjects();
  log(callLine("GuiObjects", {when, "gdi", std::to_string(counts.gdi), "user", std::to_string(counts.user)}));
}

template <typename Func>
Func exported(HMODULE module, const char* name) {
  return reinterpret_cast<Func>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// Loads a plug-in and exchanges the tables: entry points first, then the
// browser table, as most browsers did.
bool loadPlugin(const std::string& path, int minor, HostedPlugin& plugin) {
  plugin.module = LoadLibraryA(path.c_str());
  if (plugin.module == nullptr) return fail("cannot load plug-in " + path);
  auto getEntryPoints = exported<NP_GetEntryPointsFunc>(plugin.module, "NP_GetEntryPoints");
  auto initialize = exported<NP_InitializeFunc>(plugin.module, "NP_Initialize");
  plugin.shutdown = exported<NP_ShutdownFunc>(plugin.module, "NP_Shutdown");
  if (getEntryPoints == nullptr || initialize == nullptr || plugin.shutdown == nullptr) {
    plugin.shutdown = nullptr;
    return fail("plug-in " + path + " lacks NP_GetEntryPoints, NP_Initialize or NP_Shutdown");
  }
  plugin.table.size = sizeof plugin.table;
  NPError result = getEntryPoints(&plugin.table);
  log(callLine("NP_GetEntryPoints", {}, std::to_string(result)));
  if (result != NPERR_NO_ERROR) return fail("plug-in " + path + " refused NP_GetEntryPoints");
  plugin.browserTable = browserTable(minor);
  result = initialize(&plugin.browserTable);
  log(callLine("NP_Initialize", {}, std::to_string(result)));
  if (result != NPERR_NO_ERROR) return fail("plug-in " + path + " refused NP_Initialize");
  return true;
}

std::vector<std::string> attributeList(const Embed& embed) {
  std::vector<std::string> list;
  for (const EmbedAttribute& attribute : embed.attributes) {
    list.push_back(quoted(attribute.name) + "=" + quoted(attribute.value));
  }
  return list;
}

int sizeAttribute(const Embed& embed, const char* name) {
  int value = std::atoi(embedAttribute(embed, name).c_str());
  return value > 0 && value <= 4096 ? value : DefaultEmbedSize;
}

// The browser's window: the page, width x height, what shotpage saves,
// with the embeds' windows in it; below it a status line that shows
// NPN_Status texts.
void createPageWindow(Browser& state, int width, int height) {
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = DefWindowProcA;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  windowClass.lpszClassName = "nphostFrame";
  RegisterClassA(&windowClass);
  windowClass.lpszClassName = "nphostPage";
  RegisterClassA(&windowClass);
  // Embed windows: plain windows the plug-in subclasses; unlike a static
  // control they take the mouse input over them.
  windowClass.lpszClassName = "nphostEmbed";
  RegisterClassA(&windowClass);
  const DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VISIBLE;
  RECT frame{0, 0, width, height + StatusHeight};
  AdjustWindowRect(&frame, style, FALSE);
  HINSTANCE module = GetModuleHandleA(nullptr);
  state.frameWindow = CreateWindowA("nphostFrame", "nphost", style, 0, 0, frame.right - frame.left,
                                    frame.bottom - frame.top, nullptr, nullptr, module, nullptr);
  state.pageWindow =
      CreateWindowA("nphostPage", "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, width,
                    height, state.frameWindow, nullptr, module, nullptr);
  state.statusBar = CreateWindowA("STATIC", "", WS_CHILD | WS_VISIBLE | SS_LEFTNOWORDWRAP | SS_SUNKEN,
                                  0, height, width, StatusHeight, state.frameWindow, nullptr,
                                  module, nullptr);
}

// The window system keeps the device contexts it hands out for a window
// in a cache that never shrinks (Wine's grows to the most windows that
// held one at a time, one per way of asking). So before the counts are
// taken, a window stands at each embed's place, is painted, and every
// window of the page and the screen hold a DC from GetDC at once; then the
// stand-ins go, and the cache holds what the page will ask of it.
void warmDeviceContextCache(Browser& state) {
  std::vector<HWND> windows{nullptr, state.frameWindow, state.pageWindow, state.statusBar};
  const std::size_t own = windows.size();
  int top = 0;
  for (const auto& hosted : state.instances) {
    const int height = sizeAttribute(hosted->embed, "height");
    windows.push_back(CreateWindowA("nphostEmbed", "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, top,
                                    sizeAttribute(hosted->embed, "width"), height, state.pageWindow, nullptr,
                                    GetModuleHandleA(nullptr), nullptr));
    top += height;
  }
  pumpMessages();
  std::vector<HDC> dcs;
  for (HWND window : windows) dcs.push_back(GetDC(window));
  for (std::size_t i = 0; i < windows.size(); ++i) ReleaseDC(windows[i], dcs[i]);
  for (std::size_t i = own; i < windows.size(); ++i) DestroyWindow(windows[i]);
  pumpMessages();
}

// NPP_New with the embed's attributes in page order, then its window.
bool createInstance(HostedPlugin& plugin, HostInstance& hosted, int top) {
  hosted.top = top;
  hosted.table = &plugin.table;
  hosted.plugin = &plugin;
  hosted.strayUrl = embedAttribute(hosted.embed, "src");
  hosted.strayStream.url = hosted.strayUrl.c_str();
  std::vector<char*> names;
  std::vector<char*> values;
  for (EmbedAttribute& attribute : hosted.embed.attributes) {
    names.push_back(&attribute.name[0]);
    values.push_back(&attribute.value[0]);
  }
  const auto count = static_cast<int16>(names.size());
  NPError result = plugin.table.newp(&hosted.mimeType[0], &hosted.npp, NP_EMBED, count,
                                     names.data(), values.data(), nullptr);
  std::vector<std::string> arguments = {instanceName(&hosted.npp), quoted(hosted.mimeType),
                                        std::to_string(NP_EMBED)};
  for (const std::string& attribute : attributeList(hosted.embed)) arguments.push_back(attribute);
  log(callLine("NPP_New", arguments, std::to_string(result)));
  if (result != NPERR_NO_ERROR) return true;  // a browser shows a broken embed and goes on
  hosted.created = true;
  // The page's handle on the embed, of the class the plug-in named.
  hosted.peer = makePeer(plugin.table.javaClass, &hosted.npp, hosted.number);
  const int width = sizeAttribute(hosted.embed, "width");
  const int height = sizeAttribute(hosted.embed, "height");
  hosted.window = CreateWindowA("nphostEmbed", "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, top,
                                width, height, browser().pageWindow, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
  hosted.npWindow.window = hosted.window;
  hosted.npWindow.x = 0;
  hosted.npWindow.y = top;
  hosted.npWindow.width = static_cast<uint32>(width);
  hosted.npWindow.height = static_cast<uint32>(height);
  hosted.npWindow.clipRect = NPRect{0, 0, static_cast<uint16>(height), static_cast<uint16>(width)};
  hosted.npWindow.type = NPWindowTypeWindow;
  setInstanceWindow(hosted);
  return true;
}

}  // namespace

void logCall(const std::string& line) { writeLine(browser().log, line); }

namespace {
LeftButtonMessages leftButtonCounts;

// Sees every message the thread takes from its queue, whoever's loop takes
// it; a look without removing it is not counted.
LRESULT CALLBACK countLeftButtons(int code, WPARAM removal, LPARAM data) {
  if (code == HC_ACTION && removal == PM_REMOVE) {
    const auto* message = reinterpret_cast<const MSG*>(data);
    if (message->message == WM_LBUTTONDOWN || message->message == WM_LBUTTONDBLCLK) ++leftButtonCounts.presses;
    if (message->message == WM_LBUTTONUP) ++leftButtonCounts.releases;
  }
  return CallNextHookEx(nullptr, code, removal, data);
}
}  // namespace

LeftButtonMessages leftButtonMessages() {
  // Set on the browser thread, the one that asks; it lasts the process.
  static const HHOOK hook = SetWindowsHookExA(WH_GETMESSAGE, countLeftButtons, nullptr, GetCurrentThreadId());
  (void)hook;
  return leftButtonCounts;
}

void pumpMessages() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

void setInstanceWindow(HostInstance& hosted) {
  const NPWindow& w = hosted.npWindow;
  NPError result = hosted.table->setwindow(&hosted.npp, &hosted.npWindow);
  std::vector<std::string> arguments{instanceName(&hosted.npp)};
  if (w.window == nullptr) {
    arguments.push_back("null");
  } else {
    arguments.insert(arguments.end(), {std::to_string(w.x), std::to_string(w.y), std::to_string(w.width),
                                       std::to_string(w.height)});
  }
  log(callLine("NPP_SetWindow", arguments, std::to_string(result)));
}

void destroyInstance(HostInstance& hosted) {
  if (!hosted.created) return;
  hosted.destroyArmed = false;
  breakStreams(hosted, NPRES_USER_BREAK);
  hosted.created = false;
  destroyAgain(hosted);
  if (hosted.window != nullptr) DestroyWindow(hosted.window);
  hosted.window = nullptr;
}

void destroyAgain(HostInstance& hosted) {
  NPSavedData* saved = nullptr;
  NPError result = hosted.table->destroy(&hosted.npp, &saved);
  log(callLine("NPP_Destroy", {instanceName(&hosted.npp)}, std::to_string(result)));
}

bool createAgain(HostInstance& hosted) {
  if (hosted.created || hosted.plugin == nullptr || hosted.plugin->shutDown) return false;
  std::string data;
  if (!readFile(hosted.sourcePath, data)) return false;
  createInstance(*hosted.plugin, hosted, hosted.top);
  if (!hosted.created) return true;  // refused, as a browser shows a broken embed
  const std::string src = embedAttribute(hosted.embed, "src");
  hosted.sourceStream = openStream(hosted, src, fullPath(hosted.sourcePath), std::move(data));
  return true;
}

// The process's private bytes: its committed memory that no file backs
// and no other process shares, found by walking its address space (Wine
// answers 0 for the system's own count).
std::size_t privateBytes() {
  std::size_t total = 0;
  MEMORY_BASIC_INFORMATION region{};
  const char* at = nullptr;
  while (VirtualQuery(at, &region, sizeof region) == sizeof region) {
    if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) total += region.RegionSize;
    const char* next = static_cast<const char*>(region.BaseAddress) + region.RegionSize;
    if (next <= at) break;
    at = next;
  }
  return total;
}

void logProcessUse() {
  logGuiObjects("now");
  log(callLine("Memory", {"private", std::to_string(privateBytes())}));
}

void scriptMayHaveRun(HostInstance& hosted, ScriptingCall call) {
  if (!hosted.created || !hosted.destroyArmed || hosted.destroyingCall != call) return;
  destroyInstance(hosted);
}

void shutdownPlugin(HostedPlugin& plugin) {
  if (plugin.shutDown) return;
  plugin.shutDown = true;
  for (auto& hosted : browser().instances) {
    if (hosted->plugin != &plugin) continue;
    dropStreams(*hosted);
    hosted->created = false;
    hosted->destroyArmed = false;
  }
  if (plugin.shutdown != nullptr) log(callLine("NP_Shutdown", {}, std::to_string(plugin.shutdown())));
}

int runPage(const HostOptions& options) {
  std::string page;
  if (!readFile(options.page, page)) return fail("cannot read page " + options.page), 1;
  std::string script;
  if (!options.scriptFile.empty() && !readFile(options.scriptFile, script)) {
    return fail("cannot read script " + options.scriptFile), 1;
  }
  std::vector<ScriptCommand> commands;
  std::string scriptError;
  if (options.scriptFile.empty()) {
    ScriptCommand wait;
    wait.op = ScriptOp::Wait;
    wait.value = UnscriptedMillis;
    commands.push_back(wait);
  } else if (!parseScript(script, commands, scriptError)) {
    return fail(options.scriptFile + ": " + scriptError), 2;
  }
  Browser& state = browser();
  if (!options.logFile.empty()) {
    state.log.file = std::fopen(options.logFile.c_str(), "w");
    if (state.log.file == nullptr) return fail("cannot write log " + options.logFile), 1;
  }
  const std::string pluginsDir = options.pluginsDir.empty() ? programFolder() : options.pluginsDir;
  const std::vector<PluginFile> plugins = findPlugins(pluginsDir);
  startJava(options.java, pluginsDir);
  const std::string pageFolder = folderOf(options.page);

  // Every embed's plug-in and file first: a page that cannot be loaded
  // loads nothing.
  std::vector<std::string> pluginOfEmbed;
  std::vector<std::string> dataOfEmbed;
  int number = 0;
  for (const Embed& embed : parseEmbeds(page)) {
    auto hosted = std::make_unique<HostInstance>();
    hosted->number = number++;
    hosted->embed = embed;
    const std::string src = embedAttribute(embed, "src");
    const std::string extension = urlExtension(src);
    std::string pluginPath;
    for (const PluginFile& plugin : plugins) {
      hosted->mimeType = mimeTypeForExtension(plugin.mimeTypes, plugin.fileExtents, extension);
      if (!hosted->mimeType.empty()) {
        pluginPath = plugin.path;
        break;
      }
    }
    if (pluginPath.empty()) {
      return fail("no plug-in in " + pluginsDir + " plays '" + src + "'"), 1;
    }
    std::string data;
    if (!readFile(pageFolder + src, data)) return fail("cannot read " + pageFolder + src), 1;
    hosted->sourcePath = pageFolder + src;
    pluginOfEmbed.push_back(pluginPath);
    dataOfEmbed.push_back(data);
    state.instances.push_back(std::move(hosted));
  }

  if (!checkScriptEmbeds(commands, number, scriptError)) {
    return fail(options.scriptFile + ": " + scriptError), 2;
  }

  // The page's window comes first, so the object counts before the
  // plug-ins load include what the window system makes for it. The page
  // is PageWidth x PageHeight, or larger when its embeds, one below the
  // other, need more.
  int pageWidth = PageWidth;
  int pageHeight = 0;
  for (const auto& hosted : state.instances) {
    pageWidth = std::max(pageWidth, sizeAttribute(hosted->embed, "width"));
    pageHeight += sizeAttribute(hosted->embed, "height");
  }
  createPageWindow(state, pageWidth, std::max(PageHeight, pageHeight));
  pumpMessages();
  if (options.objects) {
    warmDeviceContextCache(state);
    logGuiObjects("start");
  }

  std::map<std::string, HostedPlugin> loaded;
  int status = 0;
  for (const std::string& path : pluginOfEmbed) {
    if (loaded.count(path) != 0) continue;
    if (!loadPlugin(path, options.browserMinor, loaded[path])) {
      status = 1;
      break;
    }
  }
  if (status == 0) {
    int top = 0;
    for (std::size_t i = 0; i < state.instances.size(); ++i) {
      HostInstance& hosted = *state.instances[i];
      createInstance(loaded[pluginOfEmbed[i]], hosted, top);
      top += static_cast<int>(hosted.npWindow.height);
    }
    // The streams open now; their blocks arrive from the message loop
    // while the script runs.
    setStreamOptions(options);
    for (std::size_t i = 0; i < state.instances.size(); ++i) {
      HostInstance& hosted = *state.instances[i];
      if (!hosted.created) continue;
      const std::string src = embedAttribute(hosted.embed, "src");
      hosted.sourceStream =
          openStream(hosted, src, fullPath(pageFolder + src), std::move(dataOfEmbed[i]));
    }
    pumpMessages();
    if (options.scriptFile.empty()) waitAllLoaded();
    status = runScript(commands);
    // Embeds of a plug-in shut down early keep their windows to here.
    for (auto& hosted : state.instances) {
      destroyInstance(*hosted);
      if (hosted->window != nullptr) DestroyWindow(hosted->window);
      hosted->window = nullptr;
    }
    closeAllStreams();
  }
  for (auto& entry : loaded) shutdownPlugin(entry.second);
  // Unloaded only now that no window of theirs is left.
  for (auto& entry : loaded) {
    if (entry.second.module != nullptr) FreeLibrary(entry.second.module);
  }
  pumpMessages();
  if (options.objects) logGuiObjects("end");
  if (state.frameWindow != nullptr) DestroyWindow(state.frameWindow);
  state.frameWindow = state.pageWindow = state.statusBar = nullptr;
  if (state.log.file != nullptr) std::fclose(state.log.file);
  state.log.file = nullptr;
  return status;
}

}  // namespace lmr
