// pxmdrive: works PXM97 as a person would, through its windows, and prints
// what it saw: one line per message box and one per page the system was
// asked to open. See drive_options.cpp for the command line.
#include <windows.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "pixindex/components/file_masks.h"
#include "pixindex/tests/pxmdrive/drive_options.h"
#include "pixindex/tests/pxmdrive/window_shot.h"
#include "pixindex/unit1_ids.h"
#include "tools/win32_test_support/start_process.h"

namespace pxmdrive {

namespace {

constexpr DWORD StartTimeoutMs = 30000;
constexpr DWORD RunTimeoutMs = 60000;
constexpr DWORD SettleMs = 300;  // how long the program must stay idle to count as done

// The save dialog's file name field (an edit field or an editable combo
// box, by the dialog's age) and the message form's parts.
constexpr int FileNameEdit = 0x480;
constexpr int FileNameCombo = 0x47C;
constexpr const char* MessageFormClass = "TMessageForm";
constexpr int MessageTextId = 0xFFFF;

// The text the system keeps for a window of the other process.
std::string WindowText(HWND window) {
  char text[4096] = {};
  GetWindowTextA(window, text, sizeof text);
  return text;
}

std::string ClassOf(HWND window) {
  char name[64] = {};
  GetClassNameA(window, name, sizeof name);
  return name;
}

struct WindowSearch {
  DWORD processId;
  std::vector<HWND> found;
};

BOOL CALLBACK CollectWindow(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<WindowSearch*>(data);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner == search->processId && IsWindowVisible(window)) search->found.push_back(window);
  return TRUE;
}

std::vector<HWND> TopWindowsOf(DWORD processId) {
  WindowSearch search{processId, {}};
  EnumWindows(&CollectWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND FindTopWindow(DWORD processId, const std::string& className) {
  for (HWND window : TopWindowsOf(processId)) {
    if (ClassOf(window) == className) return window;
  }
  return nullptr;
}

// The program being driven.
struct Session {
  Options options;
  PROCESS_INFORMATION process{};
  HWND main = nullptr;
  HWND panel = nullptr;
  std::set<HWND> handled;  // dialogs already answered, until they go
  int dialogsSeen = 0;
  std::string openedLog;

  HWND Control(int id) const { return GetDlgItem(panel, id); }

  bool Ended() const { return WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0; }

  // Answers every dialog and message box that is up; true when one was.
  bool HandleDialogs() {
    bool any = false;
    std::set<HWND> stillUp;
    for (HWND window : TopWindowsOf(process.dwProcessId)) {
      const std::string name = ClassOf(window);
      if (name != MessageFormClass && name != "#32770") continue;
      any = true;
      stillUp.insert(window);
      if (handled.count(window)) continue;
      handled.insert(window);
      ++dialogsSeen;
      if (name == MessageFormClass) {
        AnswerBox(window);
      } else {
        AnswerSaveDialog(window);
      }
    }
    // A window handle may come back for the next dialog.
    for (auto it = handled.begin(); it != handled.end();) it = stillUp.count(*it) ? std::next(it) : handled.erase(it);
    return any;
  }

  void AnswerBox(HWND box) {
    std::printf("box: %s | %s\n", WindowText(box).c_str(), WindowText(GetDlgItem(box, MessageTextId)).c_str());
    std::fflush(stdout);
    int button = IDOK;
    if (GetDlgItem(box, IDYES)) {
      button = options.answer == Answer::Yes ? IDYES : options.answer == Answer::No ? IDNO : IDCANCEL;
    }
    PostMessageA(GetDlgItem(box, button), BM_CLICK, 0, 0);
  }

  void AnswerSaveDialog(HWND dialog) {
    Sleep(200);  // let the dialog finish filling its fields
    if (options.save.empty()) {
      PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
      return;
    }
    HWND field = GetDlgItem(dialog, FileNameEdit);
    if (!field) field = GetDlgItem(dialog, FileNameCombo);
    SendMessageA(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(options.save.c_str()));
    PostMessageA(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
  }

  // Waits until `done` holds, answering dialogs meanwhile; false on timeout.
  // A program that ended stops the wait: then `done` is asked once more,
  // since the program may have ended just after the last look (the wait
  // for its end itself, say).
  template <typename Done>
  bool WaitFor(Done done, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    const DWORD limit = timeoutMs * static_cast<DWORD>(options.patience);
    while (GetTickCount() - start < limit) {
      if (done()) return true;
      if (Ended()) return done();
      HandleDialogs();
      Sleep(50);
    }
    return false;
  }

  // Waits until the program's handler has returned: the main window takes
  // input, no dialog is up, and the program's thread answers messages (a
  // handler busy between two boxes, say in a beep, answers only from the
  // next box's loop, which the check after the answer then sees).
  bool WaitIdle(DWORD timeoutMs) {
    DWORD quietSince = GetTickCount();
    const auto busy = [&] { return !IsWindowEnabled(main) || HandleDialogs(); };
    return WaitFor(
        [&] {
          DWORD_PTR result = 0;
          if (busy() || !SendMessageTimeoutA(main, WM_NULL, 0, 0, SMTO_NORMAL, 250, &result) || busy()) {
            quietSince = GetTickCount();
            return false;
          }
          return GetTickCount() - quietSince >= SettleMs;
        },
        timeoutMs);
  }

  HWND Focused() const {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    return GetGUIThreadInfo(process.dwThreadId, &info) ? info.hwndFocus : nullptr;
  }

  void PressKey(HWND window, WPARAM key) {
    PostMessageA(window, WM_KEYDOWN, key, 1);
    PostMessageA(window, WM_KEYUP, key, 0xC0000001);
  }

  // Tabs through the main window's controls until `target` has the focus.
  bool TabTo(HWND target) {
    for (int step = 0; step < 30; ++step) {
      HWND focus = Focused();
      if (focus == target) return true;
      PressKey(focus ? focus : main, VK_TAB);
      WaitFor([&] { return Focused() != focus; }, 2000);
    }
    return Focused() == target;
  }

  // The drive chooser, then the folder list entry by entry, double-clicked.
  bool OpenFolder(const std::string& folder) {
    if (folder.size() < 2 || folder[1] != ':') return false;
    HWND drives = Control(pixmoor::IdDriveComboBox1);
    const char drive[3] = {static_cast<char>(std::toupper(static_cast<unsigned char>(folder[0]))), ':', '\0'};
    const LRESULT index = SendMessageA(drives, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(drive));
    if (index < 0) {
      std::string listed;
      const LRESULT count = SendMessageA(drives, CB_GETCOUNT, 0, 0);
      for (LRESULT i = 0; i < count && i < 26; ++i) {
        char item[64] = {};
        if (SendMessageA(drives, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0) < 60) {
          SendMessageA(drives, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item));
        }
        listed += std::string(" ") + item;
      }
      std::fprintf(stderr, "pxmdrive: the drive chooser does not list %s, only%s\n", drive, listed.c_str());
      return false;
    }
    SendMessageA(drives, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendMessageA(panel, WM_COMMAND, MAKEWPARAM(pixmoor::IdDriveComboBox1, CBN_SELCHANGE), reinterpret_cast<LPARAM>(drives));
    HWND list = Control(pixmoor::IdDirListBox);
    const std::vector<std::string> entries = components::PathEntries(folder);
    // The root first (among the path entries), then each name among the
    // sub-folders, which follow the entries of the path so far.
    for (size_t i = 0; i < entries.size(); ++i) {
      const WPARAM after = i == 0 ? static_cast<WPARAM>(-1) : static_cast<WPARAM>(i - 1);
      const LRESULT at = SendMessageA(list, LB_FINDSTRINGEXACT, after, reinterpret_cast<LPARAM>(entries[i].c_str()));
      if (at < 0 || (i > 0 && static_cast<size_t>(at) < i)) {
        std::fprintf(stderr, "pxmdrive: the folder list does not show %s\n", entries[i].c_str());
        return false;
      }
      SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
      SendMessageA(panel, WM_COMMAND, MAKEWPARAM(pixmoor::IdDirListBox, LBN_DBLCLK), reinterpret_cast<LPARAM>(list));
    }
    return true;
  }

  void SetCheck(int id, bool checked) {
    HWND box = Control(id);
    if ((SendMessageA(box, BM_GETCHECK, 0, 0) == BST_CHECKED) != checked) SendMessageA(box, BM_CLICK, 0, 0);
  }

  bool Shot(HWND window, const char* name) {
    SetForegroundWindow(window);
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
    Sleep(500);
    return SaveWindowShot(window, options.shots + "\\" + name);
  }

  static void PrintCaption(const char* name, HWND window) {
    std::printf("caption: %s | %s\n", name, WindowText(window).c_str());
  }

  void PrintMainCaptions() {
    PrintCaption("Form1", main);
    const struct {
      const char* name;
      int id;
    } controls[] = {{"LblDrive", pixmoor::IdLblDrive},       {"LblFolder", pixmoor::IdLblFolder},
                    {"LblMask", pixmoor::IdLblMask},         {"LblFiles", pixmoor::IdLblFiles},
                    {"LblInclude", pixmoor::IdLblInclude},   {"LblDate", pixmoor::IdLblDate},
                    {"HtmlButton", pixmoor::IdHtmlButton},   {"HelpButton", pixmoor::IdHelpButton},
                    {"CloseButton", pixmoor::IdCloseButton}, {"DirLabel", pixmoor::IdDirLabel}};
    for (const auto& control : controls) PrintCaption(control.name, Control(control.id));
    const auto checked = [&](int id) { return SendMessageA(Control(id), BM_GETCHECK, 0, 0) == BST_CHECKED ? "1" : "0"; };
    std::printf("state: SubCheckBox | %s\n", checked(pixmoor::IdSubCheckBox));
    std::printf("state: DateCheckBox | %s\n", checked(pixmoor::IdDateCheckBox));
    std::printf("state: Datum | %s\n", IsWindowEnabled(Control(pixmoor::IdDatum)) ? "enabled" : "disabled");
  }

  // A click on a label: the button goes down and up inside it.
  void ClickLabel(int id) {
    HWND label = Control(id);
    SendMessageA(label, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    SendMessageA(label, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
  }

  bool ShowAbout() {
    PostMessageA(Control(pixmoor::IdHelpButton), BM_CLICK, 0, 0);
    HWND about = nullptr;
    if (!WaitFor([&] { return (about = FindTopWindow(process.dwProcessId, pixmoor::HelpFormClass)) != nullptr; }, 10000)) {
      return false;
    }
    Sleep(300);
    if (!options.shots.empty()) Shot(about, "about.bmp");
    HWND close = GetDlgItem(GetDlgItem(GetDlgItem(about, pixmoor::IdHelpPanel1), pixmoor::IdHelpPanel2),
                            pixmoor::IdHelpCloseButton);
    if (options.captions) {
      PrintCaption("HelpForm", about);
      PrintCaption("HelpForm.CloseButton", close);
      std::printf("caption: HelpForm.shown | %s\n",
                  IsWindowVisible(GetDlgItem(about, pixmoor::IdHelpDeutsch)) ? "Deutsch" : "English");
    }
    PostMessageA(close, BM_CLICK, 0, 0);
    return WaitFor([&] { return !IsWindowVisible(about); }, 10000);
  }
};

// Pages of type ".htm" open with pxmrecord (beside this program) in this
// prefix, which notes each page in `log` instead of showing it.
void PrepareTestPrefix(const std::string& log, const Options& options) {
  char self[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, self, MAX_PATH);
  std::string folder(self, length < MAX_PATH ? length : 0);
  folder = folder.substr(0, folder.find_last_of("\\/") + 1);
  const std::string command = "\"" + folder + "pxmrecord.exe\" \"%1\"";
  const char* const progId = "PixmoorRecorder.htm";
  for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
    HKEY classes;
    if (RegCreateKeyExA(root, "Software\\Classes", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &classes, nullptr)) continue;
    RegSetValueA(classes, ".htm", REG_SZ, progId, static_cast<DWORD>(lstrlenA(progId)));
    RegSetValueA(classes, "PixmoorRecorder.htm\\shell\\open\\command", REG_SZ, command.c_str(),
                 static_cast<DWORD>(command.size()));
    RegCloseKey(classes);
  }
  SetEnvironmentVariableA("PXMDRIVE_OPENED", log.c_str());
  // Under Wine without a window manager windows have no frames; asked not
  // to rely on one, Wine draws them itself, so screenshots show the
  // caption. Only for the program driven here.
  const std::string program = options.program.substr(options.program.find_last_of("\\/") + 1);
  HKEY settings;
  const std::string key = "Software\\Wine\\AppDefaults\\" + program + "\\X11 Driver";
  if (!RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &settings, nullptr)) {
    RegSetValueExA(settings, "Decorated", 0, REG_SZ, reinterpret_cast<const BYTE*>("N"), 2);
    RegCloseKey(settings);
  }
  DeleteFileA(log.c_str());
}

// Whether the file was written at `since` or later.
bool ChangedSince(const std::string& path, const FILETIME& since) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return false;
  return CompareFileTime(&data.ftLastWriteTime, &since) >= 0;
}

std::vector<std::string> ReadLines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

int Drive(const Options& options) {
  Session session;
  session.options = options;
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  // Process ids come round again soon under Wine, and an open noted late
  // must not reach a later run: the tick count makes the name this run's.
  session.openedLog = std::string(temp) + "pxmdrive_opened_" + std::to_string(GetCurrentProcessId()) + "_" +
                      std::to_string(GetTickCount()) + ".txt";
  FILETIME started{};
  GetSystemTimeAsFileTime(&started);
  PrepareTestPrefix(session.openedLog, options);

  if (!win32test::startProcess("\"" + options.program + "\"", session.process)) {
    std::fprintf(stderr, "pxmdrive: cannot start %s (error %lu)\n", options.program.c_str(), GetLastError());
    return 1;
  }
  bool ok = session.WaitFor(
      [&] {
        HWND main = FindTopWindow(session.process.dwProcessId, pixmoor::Form1Class);
        if (main && IsWindowEnabled(main)) session.main = main;
        return session.main != nullptr;
      },
      StartTimeoutMs);
  // A step that did not finish says so, so a failed run tells where.
  const auto failed = [](const char* what) {
    std::fprintf(stderr, "pxmdrive: %s\n", what);
    return false;
  };
  if (!ok) failed("the program's window did not come up");
  if (ok) {
    session.panel = GetDlgItem(session.main, pixmoor::IdForm1Panel);
    ok = session.WaitIdle(RunTimeoutMs) || failed("the program did not settle after its start");
  }
  if (ok && !options.folder.empty() && !session.OpenFolder(options.folder)) {
    std::fprintf(stderr, "pxmdrive: cannot open the folder %s\n", options.folder.c_str());
    ok = false;
  }
  if (ok && options.subFolders >= 0) session.SetCheck(pixmoor::IdSubCheckBox, options.subFolders == 1);
  if (ok && options.hasDate) {
    session.SetCheck(pixmoor::IdDateCheckBox, true);
    SendMessageA(session.Control(pixmoor::IdDatum), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(options.date.c_str()));
  }
  for (int i = 0; ok && i < options.labelClicks; ++i) {
    session.ClickLabel(pixmoor::IdLblInclude);
    session.ClickLabel(pixmoor::IdLblDate);
  }
  if (ok && options.captions) session.PrintMainCaptions();
  if (ok && (options.about || !options.shots.empty())) {
    ok = (session.ShowAbout() && session.WaitIdle(RunTimeoutMs)) || failed("the About window did not open and close");
  }
  HWND masks = session.Control(pixmoor::IdSMask);
  if (ok && options.mask >= 0) {
    // Chosen in the list; it takes effect when the list loses the focus.
    ok = session.TabTo(masks) || failed("the mask list took no focus");
    SendMessageA(masks, CB_SETCURSEL, static_cast<WPARAM>(options.mask), 0);
    if (ok && !options.enter) {
      ok = session.TabTo(session.Control(pixmoor::IdHtmlButton)) || failed("the write button took no focus");
    }
  }
  if (ok && !options.shots.empty()) session.Shot(session.main, "main.bmp");
  if (ok) {
    if (options.enter) {
      ok = options.mask >= 0 || session.TabTo(masks);
      session.PressKey(masks, VK_RETURN);
    } else {
      PostMessageA(session.Control(pixmoor::IdHtmlButton), BM_CLICK, 0, 0);
    }
    // The save dialog comes first (it may already be answered and gone by
    // the time the main window is looked at); then wait for the handler
    // to return.
    const int before = session.dialogsSeen;
    ok = ok &&
         ((session.WaitFor([&] { return !IsWindowEnabled(session.main) || session.dialogsSeen > before; }, 10000) &&
           session.WaitIdle(RunTimeoutMs)) ||
          failed("the write button's work did not finish"));
  }
  // The page opens in a process of its own, started before the handler
  // returned, which may take a while on a busy machine: a page written in
  // this run is waited for; otherwise a moment catches an open of anything
  // else.
  const bool pageWritten = !options.save.empty() && ChangedSince(options.save, started);
  session.WaitFor([&] { return GetFileAttributesA(session.openedLog.c_str()) != INVALID_FILE_ATTRIBUTES; },
                  pageWritten ? 10000 : 800);
  Sleep(100);

  DWORD status = 1;
  if (!session.Ended()) {
    PostMessageA(session.Control(pixmoor::IdCloseButton), BM_CLICK, 0, 0);
    if (!session.WaitFor([&] { return session.Ended(); }, 10000)) {
      // Where it stopped: a window still up that answers lost the click;
      // one gone, or not answering, hangs on the way out.
      DWORD_PTR result = 0;
      const bool up = IsWindow(session.main) != FALSE;
      const bool answers = up && SendMessageTimeoutA(session.main, WM_NULL, 0, 0, SMTO_NORMAL, 1000, &result) != 0;
      TerminateProcess(session.process.hProcess, 99);
      WaitForSingleObject(session.process.hProcess, 5000);
      ok = failed(!up        ? "the program did not end when closed (its window is gone)"
                  : answers  ? "the program did not end when closed (its window is up and answers)"
                             : "the program did not end when closed (its window is up, not answering)");
    }
  }
  GetExitCodeProcess(session.process.hProcess, &status);
  if (status != 0) std::fprintf(stderr, "pxmdrive: the program ended with status %lu\n", status);
  CloseHandle(session.process.hThread);
  CloseHandle(session.process.hProcess);
  for (const std::string& page : ReadLines(session.openedLog)) std::printf("opened: %s\n", page.c_str());
  DeleteFileA(session.openedLog.c_str());
  return ok && status == 0 ? 0 : 1;
}

}  // namespace

}  // namespace pxmdrive

int main(int argc, char** argv) {
  pxmdrive::Options options;
  std::string error;
  if (!pxmdrive::ParseOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "pxmdrive: %s\n%s", error.c_str(), pxmdrive::Usage);
    return 2;
  }
  return pxmdrive::Drive(options);
}
