// npprobe.dll: a plug-in for nphost's own tests. It calls back into the
// browser from NPP_New (so the log shows the browser's side), reports the
// browser table it was given through NPN_Status and takes its stream in
// one of four ways, by MIME type:
//   x-probe-two   at most 5 bytes per NPP_WriteReady and only part of its
//                 first block, so a browser that ignores either answer
//                 shows in the log;
//   x-probe-one   nothing on its first NPP_WriteReady (0: try again), then
//                 every block whole;
//   x-probe-stuck never anything: its stream cannot complete;
//   x-probe-file  as a file only (NP_ASFILEONLY), whose size it reports
//                 through NPN_Status.
// It fills its window with LoadingColour while a stream is open and with
// ShownColour otherwise, and a printed area with PrintedColour, so
// screenshots and prints can be checked pixel by pixel. It reports mouse input over its
// window through NPN_Status, and on a press polls the button as players'
// drag loops do, saying whether it was released while it polled. A right
// click opens a popup menu of commands 101 and a checked 102 (between them
// a separator) and a greyed 103.
#include <windows.h>

#include <cstdio>
#include <string>

#include "player/host/npapi/np_tables.h"

namespace {

NPNetscapeFuncs* browserTable = nullptr;

enum class Taking { PartOfFirstBlock, AfterOneRefusal, Nothing, AsFile };

struct ProbeInstance {
  Taking taking = Taking::PartOfFirstBlock;
  bool firstBlock = true;
  bool firstReady = true;
};

// Streams open over every instance; the window shows LoadingColour while
// there is one.
int openStreams = 0;
HWND shownWindow = nullptr;

const COLORREF LoadingColour = RGB(0xE0, 0xA0, 0x30);
const COLORREF ShownColour = RGB(0x20, 0x80, 0xC0);
const COLORREF PrintedColour = RGB(0xC0, 0x40, 0x10);

// The window's own procedure, kept to pass on what the probe does not paint.
WNDPROC originalProc = nullptr;
NPP windowInstance = nullptr;
LPARAM lastMove = -1;
// A press polled for longer than this is reported as still held.
constexpr DWORD PollMillis = 2000;

void report(const char* what, LPARAM point) {
  char text[64];
  std::snprintf(text, sizeof text, "%s %d,%d", what,
                static_cast<int>(static_cast<short>(LOWORD(point))),
                static_cast<int>(static_cast<short>(HIWORD(point))));
  if (windowInstance != nullptr) browserTable->status(windowInstance, text);
}

void pollPress() {
  const DWORD start = GetTickCount();
  while ((GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0) {
    if (GetTickCount() - start > PollMillis) {
      browserTable->status(windowInstance, "still held");
      return;
    }
    Sleep(5);
  }
  browserTable->status(windowInstance, "released while polling");
}

void fill(HDC dc, const RECT& area, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &area, brush);
  DeleteObject(brush);
}

LRESULT CALLBACK paintingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ERASEBKGND) return 1;
  if (message == WM_MOUSEMOVE && lParam != lastMove) {
    lastMove = lParam;
    report("move", lParam);
  }
  if (message == WM_LBUTTONDOWN) {
    report("down", lParam);
    pollPress();
  }
  if (message == WM_LBUTTONUP) report("up", lParam);
  if (message == WM_RBUTTONUP) {
    HMENU menu = CreatePopupMenu();
    AppendMenuA(menu, MF_STRING, 101, "First");
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, MF_STRING | MF_CHECKED, 102, "Second");
    AppendMenuA(menu, MF_STRING | MF_GRAYED, 103, "Greyed");
    POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    ClientToScreen(window, &at);
    SetForegroundWindow(window);
    TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_LEFTBUTTON, at.x, at.y, 0, window,
                   nullptr);
    DestroyMenu(menu);
    if (windowInstance != nullptr) browserTable->status(windowInstance, "menu closed");
    return 0;
  }
  if (message == WM_COMMAND && windowInstance != nullptr) {
    char text[32];
    std::snprintf(text, sizeof text, "command %u", static_cast<unsigned>(LOWORD(wParam)));
    browserTable->status(windowInstance, text);
    return 0;
  }
  if (message == WM_PAINT) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT client;
    GetClientRect(window, &client);
    fill(dc, client, openStreams > 0 ? LoadingColour : ShownColour);
    EndPaint(window, &paint);
    return 0;
  }
  return CallWindowProcA(originalProc, window, message, wParam, lParam);
}

ProbeInstance* probeOf(NPP instance) {
  return instance != nullptr ? static_cast<ProbeInstance*>(instance->pdata) : nullptr;
}

void repaint() {
  if (shownWindow != nullptr) InvalidateRect(shownWindow, nullptr, FALSE);
}

NPError newInstance(NPMIMEType type, NPP instance, uint16, int16, char*[], char*[], NPSavedData*) {
  if (instance == nullptr) return NPERR_INVALID_INSTANCE_ERROR;
  auto* probe = new ProbeInstance;
  const std::string mime = type != nullptr ? type : "";
  if (mime == "application/x-probe-one") probe->taking = Taking::AfterOneRefusal;
  if (mime == "application/x-probe-stuck") probe->taking = Taking::Nothing;
  if (mime == "application/x-probe-file") probe->taking = Taking::AsFile;
  instance->pdata = probe;
  char text[64];
  std::snprintf(text, sizeof text, "browser %d.%d, table of %d bytes", browserTable->version >> 8,
                browserTable->version & 0xFF, browserTable->size);
  browserTable->status(instance, text);
  void* memory = browserTable->memalloc(16);
  browserTable->uagent(instance);
  browserTable->geturl(instance, "next \"page\".html", "_self");
  browserTable->memfree(memory);
  browserTable->status(instance, nullptr);
  return NPERR_NO_ERROR;
}

NPError destroyInstance(NPP instance, NPSavedData**) {
  if (instance == windowInstance) {
    windowInstance = nullptr;
    shownWindow = nullptr;
  }
  if (instance != nullptr) {
    delete probeOf(instance);
    instance->pdata = nullptr;
  }
  return NPERR_NO_ERROR;
}
NPError setWindow(NPP instance, NPWindow* record) {
  windowInstance = record != nullptr && record->window != nullptr ? instance : nullptr;
  shownWindow = nullptr;
  if (windowInstance == nullptr) return NPERR_NO_ERROR;
  HWND window = static_cast<HWND>(record->window);
  shownWindow = window;
  if (reinterpret_cast<WNDPROC>(GetWindowLongPtrA(window, GWLP_WNDPROC)) != paintingProc) {
    originalProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(paintingProc)));
  }
  InvalidateRect(window, nullptr, TRUE);
  return NPERR_NO_ERROR;
}

NPError newStream(NPP instance, NPMIMEType, NPStream*, NPBool, uint16* type) {
  ProbeInstance* probe = probeOf(instance);
  if (probe == nullptr) return NPERR_INVALID_INSTANCE_ERROR;
  probe->firstBlock = true;
  probe->firstReady = true;
  *type = probe->taking == Taking::AsFile ? NP_ASFILEONLY : NP_NORMAL;
  ++openStreams;
  repaint();
  return NPERR_NO_ERROR;
}

NPError destroyStream(NPP, NPStream*, NPReason) {
  if (openStreams > 0) --openStreams;
  repaint();
  return NPERR_NO_ERROR;
}

void streamAsFile(NPP instance, NPStream*, const char* path) {
  char text[64] = "no file";
  HANDLE file = path != nullptr ? CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr,
                                              OPEN_EXISTING, 0, nullptr)
                                : INVALID_HANDLE_VALUE;
  if (file != INVALID_HANDLE_VALUE) {
    std::snprintf(text, sizeof text, "file %lu bytes", static_cast<unsigned long>(GetFileSize(file, nullptr)));
    CloseHandle(file);
  }
  browserTable->status(instance, text);
}

int32 writeReady(NPP instance, NPStream*) {
  ProbeInstance* probe = probeOf(instance);
  if (probe == nullptr) return 0;
  switch (probe->taking) {
    case Taking::PartOfFirstBlock: return 5;
    case Taking::Nothing:
    case Taking::AsFile: return 0;
    case Taking::AfterOneRefusal:
      if (!probe->firstReady) return 0x0FFFFFFF;
      probe->firstReady = false;
      return 0;
  }
  return 0;
}

int32 write(NPP instance, NPStream*, int32, int32 length, void*) {
  ProbeInstance* probe = probeOf(instance);
  if (probe == nullptr || probe->taking == Taking::Nothing) return 0;
  if (probe->taking == Taking::PartOfFirstBlock && probe->firstBlock && length > 2) {
    probe->firstBlock = false;
    return 2;
  }
  return length;
}

// In embed mode the record's handle is the printer's (or a bitmap's) DC.
void print(NPP, NPPrint* record) {
  if (record == nullptr || record->mode != NP_EMBED) return;
  const NPWindow& area = record->print.embedPrint.window;
  const RECT rect{static_cast<LONG>(area.x), static_cast<LONG>(area.y),
                  static_cast<LONG>(area.x + static_cast<int32>(area.width)),
                  static_cast<LONG>(area.y + static_cast<int32>(area.height))};
  fill(static_cast<HDC>(area.window), rect, PrintedColour);
}

}  // namespace

extern "C" NPError WINAPI NP_GetEntryPoints(NPPluginFuncs* table) {
  if (table == nullptr) return NPERR_INVALID_FUNCTABLE_ERROR;
  table->version = 9;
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
  return NPERR_NO_ERROR;
}

extern "C" NPError WINAPI NP_Initialize(NPNetscapeFuncs* table) {
  if (table == nullptr) return NPERR_INVALID_FUNCTABLE_ERROR;
  browserTable = table;
  return NPERR_NO_ERROR;
}

extern "C" NPError WINAPI NP_Shutdown() {
  browserTable = nullptr;
  openStreams = 0;
  return NPERR_NO_ERROR;
}
