// A small browser for the applet plug-in's tests: loads NPTMB32.dll from
// the test program's folder by plain export names, hands it a browser
// table whose allocator can be made to fail and which records NPN_GetURL,
// and gives each embed a real child window of a visible page window.
// Helpers drive the launch menu and message boxes from a second thread, as
// a user would, and read what the interpreter's double logged.
#pragma once

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "player/host/npapi/np_tables.h"

namespace tmb {
namespace test {

std::string programFolder();  // with a trailing backslash

// What the browser table saw.
struct BrowserCalls {
  bool failAllocations = false;
  int allocations = 0;
  int frees = 0;
  std::vector<std::pair<std::string, std::string>> urls;  // url, target ("<none>" for null)
};
BrowserCalls& browserCalls();

using Parameters = std::vector<std::pair<std::string, std::string>>;

struct AppletBrowser {
  HMODULE module = nullptr;
  NPPluginFuncs plugin{};
  NPNetscapeFuncs browser{};
  HWND page = nullptr;

  // Loads the library and exchanges full-size tables (version 0.9).
  bool open();
  // NP_Shutdown, unload, page window gone.
  void close();

  NPError newApplet(NPP_t& instance, const Parameters& parameters, uint16 mode = NP_EMBED);
  // A visible child window of the page at (x, y), as a browser makes for an
  // embed.
  HWND embedWindow(int x, int y, int width, int height);
  NPError setWindow(NPP_t& instance, HWND window, int x = 0, int y = 0, int width = 120, int height = 90);
  NPError destroy(NPP_t& instance);
  // NPP_NewStream, then the file through NPP_StreamAsFile, as a browser
  // delivers an NP_ASFILE stream.
  void deliverFile(NPP_t& instance, const char* fileName);
};

void pumpMessages();

// A menu item as the popup menu showed it.
struct MenuItemSeen {
  UINT id;
  std::string text;  // empty for a separator
  bool separator;
};

// Presses a mouse button at a client point of a hooked window (the message
// a real press sends), and from a second thread picks the item with
// command id `choice` from the popup menu that opens, or dismisses the
// menu with Escape for choice 0. Returns whether a menu opened; the items
// it showed land in `items`. The chosen command is dispatched before the
// call returns.
bool chooseFromMenu(HWND window, POINT client, UINT choice, std::vector<MenuItemSeen>* items = nullptr,
                    UINT buttonMessage = WM_RBUTTONDOWN);

// Watches, from a second thread, for a message box with the given caption,
// keeps its text and closes it with OK.
class MessageBoxWatch {
 public:
  explicit MessageBoxWatch(const char* caption);
  ~MessageBoxWatch();
  // Waits for the watcher; true when a box came and was closed.
  bool closed();
  std::string text;

 private:
  static DWORD WINAPI watch(void* self);
  std::string caption_;
  HANDLE thread_ = nullptr;
  bool seen_ = false;
};

// The interpreter's double as tamble.exe in the host program's folder,
// logging into a fresh file.
class TambleDouble {
 public:
  TambleDouble();
  ~TambleDouble();
  bool installed() const { return installed_; }
  // Waits until the log holds `count` starts (or a few seconds passed) and
  // returns its lines.
  std::vector<std::string> starts(std::size_t count);
  // The arguments of a logged start: the command line without the program
  // name, which the system may have quoted or made absolute.
  static std::string arguments(const std::string& logLine);
  static std::string showCommand(const std::string& logLine);

 private:
  std::string log_;
  bool installed_ = false;
};

// Sets or removes (value null) WIN.INI's [Applet Execution] AutoStartOn.
void setAutoStartOn(const char* value);

}  // namespace test
}  // namespace tmb
