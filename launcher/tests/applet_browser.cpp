/*
 * Plays the browser for the plug-in tests. open loads NPTMB32.dll from the test program's folder
 * and hands it a browser table whose allocator and URL calls record into browserCalls; it takes
 * the plug-in's table through NP_GetEntryPoints and NP_Initialize. The AppletBrowser methods then
 * make the instance calls in a page's order: newApplet, setWindow on a child of the shared page,
 * deliverFile and destroy; close ends with NP_Shutdown. Helper threads work the system's modal
 * windows from outside. TambleDouble copies a program in as tamble.exe and reads back the log
 * whose path it passes through TAMBLE_DOUBLE_LOG.
 */
#include "launcher/tests/applet_browser.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace tmb {
namespace test {
namespace {

using GetEntryPointsFunc = NPError(WINAPI*)(NPPluginFuncs*);
using InitializeFunc = NPError(WINAPI*)(NPNetscapeFuncs*);
using ShutdownFunc = NPError(WINAPI*)();

// Bounds the wait for a window to appear and for the double's log to fill.
constexpr DWORD WaitMillis = 5000;
// The menu opens within the button message; a second is plenty.
constexpr DWORD MenuWaitMillis = 1000;

// With failAllocations set, returns null without counting, so tests can make the plug-in's
// allocations fail.
void* memAlloc(uint32 size) {
  BrowserCalls& calls = browserCalls();
  if (calls.failAllocations) return nullptr;
  ++calls.allocations;
  return std::malloc(size);
}

void memFree(void* block) {
  ++browserCalls().frees;
  std::free(block);
}

NPError getUrl(NPP, const char* url, const char* target) {
  browserCalls().urls.emplace_back(url != nullptr ? url : "<none>", target != nullptr ? target : "<none>");
  return NPERR_NO_ERROR;
}

template <typename Func>
Func exported(HMODULE module, const char* name) {
  return reinterpret_cast<Func>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

void registerClasses() {
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = DefWindowProcA;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  windowClass.lpszClassName = "appletTestPage";
  RegisterClassA(&windowClass);
  windowClass.lpszClassName = "appletTestEmbed";
  RegisterClassA(&windowClass);
}

// One page window for the whole test program: destroying a visible
// top-level window costs Wine seconds without a window manager.
HWND sharedPage() {
  // Made once and never destroyed; close only moves it to the bottom.
  static HWND page = nullptr;
  if (page == nullptr) {
    registerClasses();
    page = CreateWindowA("appletTestPage", "applet page", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 600, 440,
                         400, 300, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  }
  return page;
}

HWND waitForWindow(const char* className, const char* caption, DWORD millis = WaitMillis) {
  const DWORD start = GetTickCount();
  // Unsigned subtraction keeps the elapsed time right when GetTickCount wraps. A window that
  // exists but is hidden counts as not there yet.
  while (GetTickCount() - start < millis) {
    HWND window = FindWindowA(className, caption);
    if (window != nullptr && IsWindowVisible(window)) return window;
    Sleep(10);
  }
  return nullptr;
}

INPUT mouseInput(DWORD flags, POINT screen) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = flags;
  if ((flags & MOUSEEVENTF_ABSOLUTE) != 0) {
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    // Absolute coordinates run 0 to 65535 across the screen, and rounding up lands on the pixel.
    // For example, x 512 on a 1024-wide screen gives (512 * 65536 + 1023) / 1024 = 32768.
    input.mi.dx = (screen.x * 65536 + width - 1) / width;
    input.mi.dy = (screen.y * 65536 + height - 1) / height;
  }
  return input;
}

// Shared by both threads: the helper writes items and opened, and the test thread reads them only
// after the helper has ended.
struct MenuJob {
  UINT choice;
  std::vector<MenuItemSeen> items;
  bool opened = false;
};

// Runs while the test thread sits in the menu's modal loop.
DWORD WINAPI pickFromMenu(void* parameter) {
  auto& job = *static_cast<MenuJob*>(parameter);
  // #32768 is the system's popup menu class. Not seeing one within a second means the button
  // message opened no menu.
  HWND menuWindow = waitForWindow("#32768", nullptr, MenuWaitMillis);
  if (menuWindow == nullptr) return 0;
  job.opened = true;
  // MN_GETHMENU gives the menu behind that window, so the items listed are the ones shown.
  auto menu = reinterpret_cast<HMENU>(SendMessageA(menuWindow, MN_GETHMENU, 0, 0));
  const int count = menu != nullptr ? GetMenuItemCount(menu) : 0;
  int target = -1;
  for (int position = 0; position < count; ++position) {
    MenuItemSeen item{};
    const UINT state = GetMenuState(menu, static_cast<UINT>(position), MF_BYPOSITION);
    item.separator = (state & MF_SEPARATOR) != 0;
    item.id = item.separator ? 0 : GetMenuItemID(menu, position);
    char text[64] = "";
    if (!item.separator) GetMenuStringA(menu, static_cast<UINT>(position), text, sizeof text, MF_BYPOSITION);
    item.text = text;
    job.items.push_back(item);
    if (!item.separator && item.id == job.choice) target = position;
  }
  RECT rect{};
  // When no item has the chosen id or it has no rectangle, Escape closes the menu so the test
  // thread's modal loop ends.
  if (target < 0 || !GetMenuItemRect(nullptr, menu, static_cast<UINT>(target), &rect)) {
    INPUT keys[2]{};
    for (INPUT& key : keys) {
      key.type = INPUT_KEYBOARD;
      key.ki.wVk = VK_ESCAPE;
    }
    keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, keys, sizeof keys[0]);
    return 0;
  }
  const POINT middle{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
  INPUT inputs[3] = {mouseInput(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, middle),
                     mouseInput(MOUSEEVENTF_LEFTDOWN, middle), mouseInput(MOUSEEVENTF_LEFTUP, middle)};
  // The move goes alone and first, with a pause, so the pointer is over the item before the press
  // and release arrive.
  SendInput(1, &inputs[0], sizeof inputs[0]);
  Sleep(50);
  SendInput(2, &inputs[1], sizeof inputs[0]);
  return 0;
}

}  // namespace

// Cuts after the last slash or backslash, keeping it. With neither, npos + 1 is 0 and the result
// is empty.
std::string programFolder() {
  char path[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string self(path, n);
  return self.substr(0, self.find_last_of("\\/") + 1);
}

BrowserCalls& browserCalls() {
  static BrowserCalls calls;
  return calls;
}

void pumpMessages() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

bool AppletBrowser::open() {
  // Reset so counts and URLs from an earlier test don't carry over.
  browserCalls() = BrowserCalls{};
  module = LoadLibraryA((programFolder() + "NPTMB32.dll").c_str());
  if (module == nullptr) return false;
  auto getEntryPoints = exported<GetEntryPointsFunc>(module, "NP_GetEntryPoints");
  auto initialize = exported<InitializeFunc>(module, "NP_Initialize");
  if (getEntryPoints == nullptr || initialize == nullptr) return false;
  plugin.size = sizeof plugin;
  browser.size = sizeof browser;
  // NP_Initialize compares version >> 8 with NP_VERSION_MAJOR; 9 gives 0 there.
  browser.version = 9;
  browser.geturl = getUrl;
  browser.memalloc = memAlloc;
  browser.memfree = memFree;
  if (getEntryPoints(&plugin) != NPERR_NO_ERROR || initialize(&browser) != NPERR_NO_ERROR) {
    return false;
  }
  page = sharedPage();
  if (page == nullptr) return false;
  // Raised to the top without being activated, so the embeds on it can be painted and clicked.
  SetWindowPos(page, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  return true;
}

void AppletBrowser::close() {
  if (module != nullptr) {
    // NP_Shutdown runs before FreeLibrary because it ends leftover instances and frees them
    // through this browser's memFree.
    auto shutdown = exported<ShutdownFunc>(module, "NP_Shutdown");
    if (shutdown != nullptr) shutdown();
    FreeLibrary(module);
  }
  module = nullptr;
  // The embeds go; the page stays for the next test, below every window
  // the other tests make (hiding it costs Wine seconds too).
  while (HWND child = GetWindow(page, GW_CHILD)) DestroyWindow(child);
  SetWindowPos(page, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  page = nullptr;
  // Messages posted while the embeds were destroyed are handled before the next test.
  pumpMessages();
}

NPError AppletBrowser::newApplet(NPP_t& instance, const Parameters& parameters, uint16 mode) {
  // The strings stay owned by parameters and the arrays only point into them for the call; the
  // casts are there because the table takes char**.
  std::vector<char*> names;
  std::vector<char*> values;
  for (const auto& pair : parameters) {
    names.push_back(const_cast<char*>(pair.first.c_str()));
    values.push_back(const_cast<char*>(pair.second.c_str()));
  }
  char type[] = "application/x-tamble";
  return plugin.newp(type, &instance, mode, static_cast<int16>(names.size()), names.data(), values.data(),
                     nullptr);
}

HWND AppletBrowser::embedWindow(int x, int y, int width, int height) {
  return CreateWindowA("appletTestEmbed", "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, x, y, width, height,
                       page, nullptr, GetModuleHandleA(nullptr), nullptr);
}

NPError AppletBrowser::setWindow(NPP_t& instance, HWND window, int x, int y, int width, int height) {
  NPWindow record{};
  record.window = window;
  record.x = x;
  record.y = y;
  record.width = static_cast<uint32>(width);
  record.height = static_cast<uint32>(height);
  record.type = NPWindowTypeWindow;
  return plugin.setwindow(&instance, &record);
}

NPError AppletBrowser::destroy(NPP_t& instance) {
  NPSavedData* saved = nullptr;
  return plugin.destroy(&instance, &saved);
}

// Makes the three stream calls in order: new stream, file ready, stream done. Only fileName
// differs from one delivery to the next.
void AppletBrowser::deliverFile(NPP_t& instance, const char* fileName) {
  NPStream stream{};
  stream.url = "applet.tmx";
  uint16 type = NP_NORMAL;
  char mime[] = "application/x-tamble";
  plugin.newstream(&instance, mime, &stream, 0, &type);
  plugin.asfile(&instance, &stream, fileName);
  plugin.destroystream(&instance, &stream, NPRES_DONE);
}

bool chooseFromMenu(HWND window, POINT client, UINT choice, std::vector<MenuItemSeen>* items,
                    UINT buttonMessage) {
  // The button message goes in on this thread; when it opens no menu
  // (unhooked window, launcher ended) the helper stops waiting soon.
  MenuJob job;
  job.choice = choice;
  HANDLE thread = CreateThread(nullptr, 0, pickFromMenu, &job, 0, nullptr);
  if (thread == nullptr) return false;
  // SendMessageA returns only after the handler ends, so while a menu's modal loop runs inside it,
  // the helper thread does the picking.
  SendMessageA(window, buttonMessage, 0, MAKELPARAM(client.x, client.y));
  // No menu opened: the helper gives up on its own after its wait.
  while (MsgWaitForMultipleObjects(1, &thread, FALSE, WaitMillis, QS_ALLINPUT) == WAIT_OBJECT_0 + 1) {
    // Keeps handling this thread's messages while waiting; the loop ends when the helper ends, or
    // after WaitMillis passes with no message.
    pumpMessages();
  }
  CloseHandle(thread);
  const DWORD start = GetTickCount();
  // About a tenth of a second more pumping handles whatever the chosen command posted before the
  // test checks.
  while (GetTickCount() - start < 100) {
    pumpMessages();
    Sleep(5);
  }
  if (items != nullptr) *items = job.items;
  // True whenever the helper saw a menu window, whether or not it clicked an item.
  return job.opened;
}

MessageBoxWatch::MessageBoxWatch(const char* caption) : caption_(caption) {
  // The watch starts at once, so the box may appear any time after construction.
  thread_ = CreateThread(nullptr, 0, watch, this, 0, nullptr);
}

MessageBoxWatch::~MessageBoxWatch() {
  closed();
}

bool MessageBoxWatch::closed() {
  if (thread_ != nullptr) {
    // Waits up to twice WaitMillis, longer than the watcher's own search, so a watcher that found
    // no box has given up before seen_ is read.
    WaitForSingleObject(thread_, WaitMillis * 2);
    CloseHandle(thread_);
    thread_ = nullptr;
  }
  return seen_;
}

DWORD WINAPI MessageBoxWatch::watch(void* self) {
  auto& watcher = *static_cast<MessageBoxWatch*>(self);
  // #32770 is the dialog class message boxes use; the caption narrows the match.
  HWND box = waitForWindow("#32770", watcher.caption_.c_str());
  if (box == nullptr) return 0;
  // A message box's text is its static control 0xFFFF.
  char text[256] = "";
  GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
  watcher.text = text;
  watcher.seen_ = true;
  // Posted, not sent, so this thread doesn't wait inside the box's own loop; IDOK closes the box.
  PostMessageA(box, WM_COMMAND, IDOK, 0);
  return 0;
}

TambleDouble::TambleDouble() {
  const std::string folder = programFolder();
  // FALSE lets the copy replace a tamble.exe an earlier test left behind.
  installed_ = CopyFileA((folder + "tamble_double.exe").c_str(), (folder + "tamble.exe").c_str(), FALSE) != 0;
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  // The process id in the name keeps the logs of separate test runs apart.
  log_ = std::string(temp) + "tamble_double_" + std::to_string(GetCurrentProcessId()) + ".log";
  DeleteFileA(log_.c_str());
  SetEnvironmentVariableA("TAMBLE_DOUBLE_LOG", log_.c_str());
}

// A double still starting may hold its file open: then it stays until the
// next test replaces it.
TambleDouble::~TambleDouble() {
  DeleteFileA((programFolder() + "tamble.exe").c_str());
  DeleteFileA(log_.c_str());
  SetEnvironmentVariableA("TAMBLE_DOUBLE_LOG", nullptr);
}

// Rereads the whole log each round until it holds count lines or WaitMillis has passed, then
// returns what it has, possibly fewer. Messages are pumped in between so the plug-in's windows
// keep working.
std::vector<std::string> TambleDouble::starts(std::size_t count) {
  std::vector<std::string> lines;
  const DWORD start = GetTickCount();
  for (;;) {
    lines.clear();
    std::ifstream in(log_);
    std::string line;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
    }
    if (lines.size() >= count || GetTickCount() - start > WaitMillis) return lines;
    pumpMessages();
    Sleep(20);
  }
}

// The text after " | " is the command line, and its first token, quoted or not, is cut off. For
// example, "tamble.exe F.TMX -v" gives " F.TMX -v", and a line with no blank after the program
// gives an empty string.
std::string TambleDouble::arguments(const std::string& logLine) {
  std::size_t at = logLine.find(" | ");
  if (at == std::string::npos) return "<no command line>";
  std::string line = logLine.substr(at + 3);
  std::size_t end = line[0] == '"' ? line.find('"', 1) + 1 : line.find(' ');
  return end == std::string::npos || end > line.size() ? std::string() : line.substr(end);
}

std::string TambleDouble::showCommand(const std::string& logLine) {
  return logLine.substr(0, logLine.find(" | "));
}

// A null value removes the key from WIN.INI.
void setAutoStartOn(const char* value) {
  WriteProfileStringA("Applet Execution", "AutoStartOn", value);
}

}  // namespace test
}  // namespace tmb
