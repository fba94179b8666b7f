// nphost run as a program on small pages, with NPLMR32 beside it: its exit
// statuses, the call log it writes and what its scripts save.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "player/host/npapi/np_tables.h"
#include "tools/win32_test_support/program_folder.h"
#include "tools/win32_test_support/start_process.h"

namespace lmr {
namespace {

using win32test::programFolder;

// Starts nphost with the arguments, each quoted; false when it could not.
bool startHost(const std::vector<std::string>& args, PROCESS_INFORMATION& process) {
  std::string commandLine = "\"" + programFolder() + "nphost.exe\"";
  for (const std::string& arg : args) commandLine += " \"" + arg + "\"";
  return win32test::startProcess(commandLine, process);
}

// Its exit status, or -1 when it did not end within a minute.
int waitHost(PROCESS_INFORMATION& process) {
  DWORD status = static_cast<DWORD>(-1);
  if (WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0) {
    GetExitCodeProcess(process.hProcess, &status);
  } else {
    TerminateProcess(process.hProcess, 99);
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return static_cast<int>(status);
}

// Runs nphost to its end: its exit status, or -1 when it could not be
// started or did not end within a minute.
int runHost(const std::vector<std::string>& args) {
  PROCESS_INFORMATION process{};
  return startHost(args, process) ? waitHost(process) : -1;
}

std::vector<std::string> readLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

void writeFile(const std::string& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

// A scratch folder with a page, a 17-byte file for its embeds and an empty
// folder that holds no plug-in.
class NphostRun : public ::testing::Test {
 protected:
  void SetUp() override {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    folder = std::string(temp) + "nphost_test_" + std::to_string(GetCurrentProcessId()) + "\\";
    CreateDirectoryA(folder.c_str(), nullptr);
    CreateDirectoryA((folder + "empty").c_str(), nullptr);
    writeFile(folder + "m.lmr", std::string("LMV\x05\x00\x00\x00" "abcdefghij", 17));
    writeFile(folder + "page.html",
              "<html><body><EMBED src=\"m.lmr\" width=200 height=100 name='one'>\n"
              "<p><embed src=m.lmr loop></p></body></html>");
    writeFile(folder + "none.html", "<html><body>no embeds</body></html>");
    writeFile(folder + "missing.html", "<embed src=gone.lmr>");
    writeFile(folder + "other.html", "<embed src=m.xyz>");
    writeFile(folder + "probe.html", "<embed src=\"a.prb\" width=10 height=10>");
    writeFile(folder + "a.prb", "0123456789AB");
    writeFile(folder + "paint.html", "<embed src=\"a.prb\" width=40 height=30>");
    writeFile(folder + "paced.html", "<embed src=\"big.pr1\" width=40 height=30>");
    writeFile(folder + "big.pr1", std::string(6000, 'x'));
    writeFile(folder + "stuck.html", "<embed src=\"s.prs\" width=40 height=30>");
    writeFile(folder + "s.prs", "never taken");
    writeFile(folder + "file.html", "<embed src=\"f.prf\" width=40 height=30>");
    writeFile(folder + "f.prf", "0123456789AB");
    logPath = folder + "log.txt";
  }
  void TearDown() override {
    for (const char* name : {"m.lmr", "page.html", "none.html", "missing.html", "other.html",
                             "probe.html", "a.prb", "log.txt", "paint.html", "script.txt",
                             "shot.bmp", "page.bmp", "print.bmp", "resized.bmp", "paced.html",
                             "big.pr1", "stuck.html", "s.prs", "loading.bmp", "loaded.bmp",
                             "file.html", "f.prf"}) {
      DeleteFileA((folder + name).c_str());
    }
    RemoveDirectoryA((folder + "empty").c_str());
    RemoveDirectoryA(folder.c_str());
  }
  // Runs nphost with npprobe on the page (paint.html unless named) and the
  // script; "@" in the script stands for the scratch folder.
  int runProbeScript(const std::string& script, const std::string& page = "paint.html",
                     const std::vector<std::string>& extra = {}) {
    std::string text = script;
    for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at)) {
      text.replace(at, 1, folder);
      at += folder.size();
    }
    writeFile(folder + "script.txt", text);
    std::vector<std::string> args = {"--plugins", programFolder() + "nphost-probe", "--log",
                                     logPath, "--script", folder + "script.txt"};
    args.insert(args.end(), extra.begin(), extra.end());
    args.push_back(folder + page);
    return runHost(args);
  }
  std::string folder;
  std::string logPath;
};

struct StatusCase {
  const char* name;
  std::vector<std::string> args;  // "@" stands for the scratch folder
  int status;
};

TEST_F(NphostRun, ExitStatuses) {
  const StatusCase cases[] = {
      {"no page", {}, 2},
      {"unknown option", {"--zoom", "2", "@page.html"}, 2},
      {"minor out of range", {"--minor", "256", "@page.html"}, 2},
      {"chunk of zero", {"--chunk", "0", "@page.html"}, 2},
      {"two pages", {"@page.html", "@none.html"}, 2},
      {"help", {"--help"}, 0},
      {"page missing", {"@nothere.html"}, 1},
      {"embed file missing", {"@missing.html"}, 1},
      {"no plug-in for the type", {"@other.html"}, 1},
      {"no plug-in in the folder", {"--plugins", "@empty", "@page.html"}, 1},
      {"script missing", {"--script", "@nothere.txt", "@page.html"}, 1},
      {"page without embeds", {"@none.html"}, 0},
      {"page with two embeds", {"@page.html"}, 0},
  };
  for (const StatusCase& c : cases) {
    std::vector<std::string> args;
    for (const std::string& arg : c.args) args.push_back(arg[0] == '@' ? folder + arg.substr(1) : arg);
    EXPECT_EQ(runHost(args), c.status) << c.name;
  }
}

// The page's two embeds through NPLMR32: the browser's calls in order.
TEST_F(NphostRun, LogsEveryCallInOrder) {
  ASSERT_EQ(runHost({"--chunk", "7", "--minor", "9", "--log", logPath, folder + "page.html"}), 0);
  std::vector<std::string> expected = {
      "NP_GetEntryPoints -> 0",
      "NP_Initialize -> 0",
      "NPP_New 0 \"application/lumora\" 1 \"src\"=\"m.lmr\" \"width\"=\"200\" "
      "\"height\"=\"100\" \"name\"=\"one\" -> 0",
      "NPP_SetWindow 0 0 0 200 100 -> 0",
      "NPP_New 1 \"application/lumora\" 1 \"src\"=\"m.lmr\" \"loop\"=\"\" -> 0",
      "NPP_SetWindow 1 0 100 100 100 -> 0",
  };
  // Both streams open before either delivers; unpaced, each tick hands
  // every stream all the plug-in takes, in page order.
  expected.push_back("NPP_NewStream 0 \"m.lmr\" -> 0");
  expected.push_back("NPP_NewStream 1 \"m.lmr\" -> 0");
  for (const char* embed : {"0", "1"}) {
    const std::string e = embed;
    for (const std::string& line : {
             "NPP_WriteReady " + e + " \"m.lmr\" -> 268435455",
             "NPP_Write " + e + " \"m.lmr\" 0 7 -> 7",
             "NPP_WriteReady " + e + " \"m.lmr\" -> 268435455",
             "NPP_Write " + e + " \"m.lmr\" 7 7 -> 7",
             "NPP_WriteReady " + e + " \"m.lmr\" -> 268435455",
             "NPP_Write " + e + " \"m.lmr\" 14 3 -> 3",
             "NPP_DestroyStream " + e + " \"m.lmr\" 0 -> 0",
         }) {
      expected.push_back(line);
    }
  }
  for (const char* line : {"NPP_Destroy 0 -> 0", "NPP_Destroy 1 -> 0", "NP_Shutdown -> 0"}) {
    expected.push_back(line);
  }
  // What the plug-in asks of the browser and its Java (status texts, its
  // class) is its own business; this is the browser's order of calls.
  std::vector<std::string> browserCalls;
  for (const std::string& line : readLines(logPath)) {
    if (line.compare(0, 4, "NPN_") != 0 && line.compare(0, 4, "JRI_") != 0) browserCalls.push_back(line);
  }
  EXPECT_EQ(browserCalls, expected);
}

// npprobe calls back into the browser from NPP_New, takes at most 5 bytes
// per block and only 2 of its first: the log shows the browser's calls, the
// table it handed over, and blocks resent from where the plug-in stopped,
// with or without pacing.
TEST_F(NphostRun, BrowserCallsAndPartialWrites) {
  const std::string probeFolder = programFolder() + "nphost-probe";
  const std::string tableLine = "NPN_Status 0 \"browser 0.11, table of " +
                                std::to_string(sizeof(NPNetscapeFuncs)) + " bytes\"";
  const std::vector<std::string> expected = {
      "NP_GetEntryPoints -> 0",
      "NP_Initialize -> 0",
      tableLine,
      "NPN_MemAlloc 16 -> ok",
      "NPN_UserAgent 0 -> \"nphost/1.0\"",
      "NPN_GetURL 0 \"next \\\"page\\\".html\" \"_self\" -> 0",
      "NPN_MemFree ok",
      "NPN_Status 0 null",
      "NPP_New 0 \"application/x-probe-two\" 1 \"src\"=\"a.prb\" \"width\"=\"10\" "
      "\"height\"=\"10\" -> 0",
      "NPP_SetWindow 0 0 0 10 10 -> 0",
      "NPP_NewStream 0 \"a.prb\" -> 0",
      "NPP_WriteReady 0 \"a.prb\" -> 5",
      "NPP_Write 0 \"a.prb\" 0 5 -> 2",
      "NPP_WriteReady 0 \"a.prb\" -> 5",
      "NPP_Write 0 \"a.prb\" 2 5 -> 5",
      "NPP_WriteReady 0 \"a.prb\" -> 5",
      "NPP_Write 0 \"a.prb\" 7 5 -> 5",
      "NPP_DestroyStream 0 \"a.prb\" 0 -> 0",
      "NPP_Destroy 0 -> 0",
      "NP_Shutdown -> 0",
  };
  const std::vector<std::string> pacing[] = {{}, {"--rate", "1000"}};
  for (const std::vector<std::string>& extra : pacing) {
    SCOPED_TRACE(extra.empty() ? "at once" : "paced");
    std::vector<std::string> args = {"--plugins", probeFolder, "--minor", "11", "--chunk", "7",
                                      "--log", logPath};
    args.insert(args.end(), extra.begin(), extra.end());
    args.push_back(folder + "probe.html");
    ASSERT_EQ(runHost(args), 0);
    EXPECT_EQ(readLines(logPath), expected);
  }
}

// A 24-bit BMP as read back: its size from the headers, its pixels as
// 0xRRGGBB with (0, 0) top left.
struct Bmp {
  std::string bytes;
  int width = 0;
  int height = 0;
  std::size_t stride = 0;
  unsigned pixel(int x, int y) const {
    const std::size_t at = 54 + stride * static_cast<std::size_t>(height - 1 - y) +
                           static_cast<std::size_t>(x) * 3;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[at + i]); };
    return static_cast<unsigned>(byte(2)) << 16 | static_cast<unsigned>(byte(1)) << 8 | byte(0);
  }
};

unsigned read32(const std::string& bytes, std::size_t at) {
  unsigned value = 0;
  for (std::size_t i = 4; i-- > 0;) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

bool readBmp(const std::string& path, Bmp& bmp) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  bmp.bytes = content.str();
  if (bmp.bytes.size() < 54 || bmp.bytes.compare(0, 2, "BM") != 0) return false;
  if ((read32(bmp.bytes, 28) & 0xFFFF) != 24 || read32(bmp.bytes, 30) != 0) return false;
  bmp.width = static_cast<int>(read32(bmp.bytes, 18));
  bmp.height = static_cast<int>(read32(bmp.bytes, 22));
  bmp.stride = (static_cast<std::size_t>(bmp.width) * 3 + 3) & ~static_cast<std::size_t>(3);
  return bmp.bytes.size() == 54 + bmp.stride * static_cast<std::size_t>(bmp.height);
}

// npprobe's colours: what it paints in its window and what it prints.
constexpr unsigned Shown = 0x2080C0;
constexpr unsigned Loading = 0xE0A030;
constexpr unsigned Printed = 0xC04010;
constexpr unsigned PageWhite = 0xFFFFFF;

struct PixelCheck {
  const char* file;
  int width;
  int height;
  std::vector<std::pair<std::pair<int, int>, unsigned>> pixels;
};

// A script that waits, saves the embed and the page, prints, resizes,
// takes the window away, streams again and destroys: the files hold what
// the probe drew at the sizes asked for, and the log the calls made.
TEST_F(NphostRun, ScriptSavesShotsAndPrintsAndMakesItsCalls) {
  ASSERT_EQ(runProbeScript("# every command that needs no mouse\n"
                           "wait 100\n"
                           "loaded 0\n"
                           "shot 0 @shot.bmp\n"
                           "shotpage @page.bmp\n"
                           "print 0 20 10 @print.bmp\n"
                           "resize 0 60 50\n"
                           "wait 50\n"
                           "shot 0 @resized.bmp\n"
                           "nowindow 0\n"
                           "stream 0 @a.prb\n"
                           "destroy 0\n"
                           "quit\n"
                           "shot 0 @never.bmp\n"),
            0);
  const PixelCheck checks[] = {
      {"shot.bmp", 40, 30, {{{0, 0}, Shown}, {{39, 29}, Shown}, {{20, 15}, Shown}}},
      {"page.bmp",
       640,
       480,
       {{{0, 0}, Shown}, {{39, 29}, Shown}, {{40, 0}, PageWhite}, {{0, 30}, PageWhite},
        {{639, 479}, PageWhite}}},
      {"print.bmp", 20, 10, {{{0, 0}, Printed}, {{19, 9}, Printed}}},
      {"resized.bmp", 60, 50, {{{0, 0}, Shown}, {{59, 49}, Shown}}},
  };
  for (const PixelCheck& check : checks) {
    SCOPED_TRACE(check.file);
    Bmp bmp;
    ASSERT_TRUE(readBmp(folder + check.file, bmp));
    EXPECT_EQ(bmp.width, check.width);
    EXPECT_EQ(bmp.height, check.height);
    for (const auto& p : check.pixels) {
      EXPECT_EQ(bmp.pixel(p.first.first, p.first.second), p.second)
          << "at " << p.first.first << ", " << p.first.second;
    }
  }
  EXPECT_EQ(GetFileAttributesA((folder + "never.bmp").c_str()), INVALID_FILE_ATTRIBUTES);

  std::string url = "\"";
  for (char c : folder + "a.prb") url += c == '\\' ? std::string("\\\\") : std::string(1, c);
  url += "\"";
  const std::vector<std::string> afterLoad = {
      "NPP_DestroyStream 0 \"a.prb\" 0 -> 0",
      "NPP_Print 0 1 20 10",
      "NPP_SetWindow 0 0 0 60 50 -> 0",
      "NPP_SetWindow 0 null -> 0",
      "NPP_NewStream 0 " + url + " -> 0",
      "NPP_WriteReady 0 " + url + " -> 5",
      "NPP_Write 0 " + url + " 0 5 -> 2",
      "NPP_WriteReady 0 " + url + " -> 5",
      "NPP_Write 0 " + url + " 2 5 -> 5",
      "NPP_WriteReady 0 " + url + " -> 5",
      "NPP_Write 0 " + url + " 7 5 -> 5",
      "NPP_DestroyStream 0 " + url + " 0 -> 0",
      "NPP_Destroy 0 -> 0",
      "NP_Shutdown -> 0",
  };
  const std::vector<std::string> log = readLines(logPath);
  ASSERT_GE(log.size(), afterLoad.size());
  EXPECT_EQ(std::vector<std::string>(log.end() - static_cast<long>(afterLoad.size()), log.end()),
            afterLoad);
}

// Mouse input reaches the plug-in's window at the client point asked for,
// and a press injected from the script thread can be polled for on the
// browser thread until its release.
TEST_F(NphostRun, ScriptMouseInputReachesThePlugin) {
  ASSERT_EQ(runProbeScript("move 0 5 6\nclick 0 10 20\ndown 0 30 4\nup 0 31 5\n"), 0);
  std::vector<std::string> mouse;
  for (const std::string& line : readLines(logPath)) {
    for (const char* word : {"\"move ", "\"down ", "\"up ", "\"released", "\"still"}) {
      if (line.find(word) != std::string::npos) mouse.push_back(line);
    }
  }
  const std::vector<std::string> expected = {
      "NPN_Status 0 \"move 5,6\"",
      "NPN_Status 0 \"move 10,20\"",
      "NPN_Status 0 \"down 10,20\"",
      "NPN_Status 0 \"released while polling\"",
      "NPN_Status 0 \"up 10,20\"",
      "NPN_Status 0 \"move 30,4\"",
      "NPN_Status 0 \"down 30,4\"",
      "NPN_Status 0 \"still held\"",
      "NPN_Status 0 \"move 31,5\"",
      "NPN_Status 0 \"up 31,5\"",
  };
  EXPECT_EQ(mouse, expected);

  // A press the script never releases is released when the script ends:
  // the button's state is the whole session's, not nphost's alone.
  ASSERT_EQ(runProbeScript("down 0 30 4\n"), 0);
  EXPECT_EQ(GetAsyncKeyState(VK_LBUTTON) & 0x8000, 0);
}

struct MenuCase {
  const char* name;
  const char* script;
  int status;
  std::vector<std::string> reports;  // the probe's menu reports, in order
};

// rclick logs the popup menu the right click opens and picks a command
// from it; 0 dismisses it; a greyed or missing command is an error, the menu closed.
// The chosen command is posted, so it arrives once the menu has closed.
TEST_F(NphostRun, ScriptRightClickPicksFromThePopupMenu) {
  const MenuCase cases[] = {
      {"second command", "rclick 0 8 8 102\n", 0,
       {"NPN_Status 0 \"menu closed\"", "NPN_Status 0 \"command 102\""}},
      {"dismissed", "rclick 0 8 8 0\n", 0, {"NPN_Status 0 \"menu closed\""}},
      {"greyed command", "rclick 0 8 8 103\n", 1, {"NPN_Status 0 \"menu closed\""}},
      {"no such command", "rclick 0 8 8 7\n", 1, {"NPN_Status 0 \"menu closed\""}},
  };
  for (const MenuCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(runProbeScript(c.script), c.status);
    std::vector<std::string> reports;
    int menus = 0;
    for (const std::string& line : readLines(logPath)) {
      if (line.compare(0, 10, "PopupMenu ") == 0) {
        ++menus;
        EXPECT_EQ(line, "PopupMenu 0 101 \"First\" separator 102 \"Second\" checked "
                        "103 \"Greyed\" greyed");
      }
      if (line.find("\"command ") != std::string::npos ||
          line.find("\"menu closed") != std::string::npos) {
        reports.push_back(line);
      }
    }
    EXPECT_EQ(reports, c.reports);
    EXPECT_EQ(menus, 1) << "the menu's items are logged once, as it opened";
  }
}

struct ScriptStatusCase {
  const char* name;
  const char* script;
  int status;
  bool pluginCalled;  // whether anything reached the plug-in
};

// Script errors stop nphost before any plug-in is loaded; commands that
// cannot be carried out stop it after, with the page torn down.
TEST_F(NphostRun, ScriptExitStatuses) {
  const ScriptStatusCase cases[] = {
      {"unknown command", "wait 1\nfly 1\n", 2, false},
      {"bad number", "resize 0 0 5\n", 2, false},
      {"embed not on the page", "shot 1 @shot.bmp\n", 2, false},
      {"file name missing", "shotpage\n", 2, false},
      {"stream file missing", "stream 0 @gone.prb\n", 1, true},
      {"destroyed embed used again", "destroy 0\nshot 0 @shot.bmp\n", 1, true},
      {"shot into a missing folder", "shot 0 @nofolder\\shot.bmp\n", 1, true},
      {"empty script", "", 0, true},
      {"a bad line after quit is still found", "quit\nfly\n", 2, false},
  };
  for (const ScriptStatusCase& c : cases) {
    SCOPED_TRACE(c.name);
    DeleteFileA(logPath.c_str());
    EXPECT_EQ(runProbeScript(c.script), c.status);
    const std::vector<std::string> log = readLines(logPath);
    EXPECT_EQ(!log.empty(), c.pluginCalled);
    if (c.pluginCalled && !log.empty()) {
      EXPECT_EQ(log.back(), "NP_Shutdown -> 0");
    }
  }
}

// The log's lines from the first that starts with `from` on, without the
// probe's reports of where the mouse pointer is.
std::vector<std::string> callsFrom(const std::vector<std::string>& log, const std::string& from) {
  std::vector<std::string> calls;
  for (const std::string& line : log) {
    if (calls.empty() && line.compare(0, from.size(), from) != 0) continue;
    if (line.find("\"move ") == std::string::npos) calls.push_back(line);
  }
  return calls;
}

// A plug-in that asks for its stream as a file only gets no blocks: the
// file's path, then the stream's end.
TEST_F(NphostRun, StreamAsFileOnly) {
  ASSERT_EQ(runProbeScript("loaded 0\n", "file.html"), 0);
  std::string path = "\"";
  for (char c : folder + "f.prf") path += c == '\\' ? std::string("\\\\") : std::string(1, c);
  path += "\"";
  const std::vector<std::string> expected = {
      "NPP_NewStream 0 \"f.prf\" -> 0",
      "NPN_Status 0 \"file 12 bytes\"",
      "NPP_StreamAsFile 0 \"f.prf\" " + path,
      "NPP_DestroyStream 0 \"f.prf\" 0 -> 0",
      "NPP_Destroy 0 -> 0",
      "NP_Shutdown -> 0",
  };
  EXPECT_EQ(callsFrom(readLines(logPath), "NPP_NewStream "), expected);
}

struct PacedCase {
  const char* name;
  const char* script;
};

// At 2000 bytes a second a 6000-byte file arrives from the message loop in
// blocks of at most --chunk bytes while the script runs: a shot taken
// early shows the plug-in still loading; `loaded` waits for the stream's
// end, and so does a long enough `wait`. The plug-in's first
// NPP_WriteReady answers 0 and is asked again.
TEST_F(NphostRun, PacedStreamArrivesWhileTheScriptRuns) {
  const PacedCase cases[] = {
      {"loaded", "wait 200\nshot 0 @loading.bmp\nloaded 0\nshot 0 @loaded.bmp\n"},
      {"wait", "wait 200\nshot 0 @loading.bmp\nwait 5000\nshot 0 @loaded.bmp\n"},
  };
  for (const PacedCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(runProbeScript(c.script, "paced.html", {"--rate", "2000", "--chunk", "512"}), 0);
    for (const auto& shot : {std::make_pair("loading.bmp", Loading),
                             std::make_pair("loaded.bmp", Shown)}) {
      Bmp bmp;
      ASSERT_TRUE(readBmp(folder + shot.first, bmp)) << shot.first;
      EXPECT_EQ(bmp.pixel(20, 15), shot.second) << shot.first;
    }
    const std::vector<std::string> log =
        callsFrom(readLines(logPath), "NPP_NewStream 0 \"big.pr1\" -> 0");
    ASSERT_GE(log.size(), 6u);
    EXPECT_EQ(log[1], "NPP_WriteReady 0 \"big.pr1\" -> 0");
    std::size_t at = 2;
    int offset = 0;
    int blocks = 0;
    while (at + 1 < log.size() && log[at].compare(0, 15, "NPP_WriteReady ") == 0) {
      EXPECT_EQ(log[at], "NPP_WriteReady 0 \"big.pr1\" -> 268435455");
      int blockOffset = -1;
      int length = -1;
      int written = -1;
      ASSERT_EQ(std::sscanf(log[at + 1].c_str(), "NPP_Write 0 \"big.pr1\" %d %d -> %d",
                            &blockOffset, &length, &written),
                3)
          << log[at + 1];
      EXPECT_EQ(blockOffset, offset);
      EXPECT_GT(length, 0);
      EXPECT_LE(length, 512);
      EXPECT_EQ(written, length);
      offset += length;
      ++blocks;
      at += 2;
    }
    EXPECT_EQ(offset, 6000);
    EXPECT_GE(blocks, 12) << "paced blocks are far smaller than the file";
    const std::vector<std::string> end(log.begin() + static_cast<long>(at), log.end());
    const std::vector<std::string> expectedEnd = {"NPP_DestroyStream 0 \"big.pr1\" 0 -> 0",
                                                  "NPP_Destroy 0 -> 0", "NP_Shutdown -> 0"};
    EXPECT_EQ(end, expectedEnd);
  }
}

struct BrokenStreamCase {
  const char* name;
  const char* page;
  const char* script;
  int status;
  std::vector<std::string> end;  // the log's last lines
};

// A stream is broken off when its instance is destroyed before its end
// (the user's break, 2), or when its plug-in takes nothing for 10 s (a
// network error, 1): then `loaded` fails.
TEST_F(NphostRun, StreamsBrokenOff) {
  const BrokenStreamCase cases[] = {
      {"destroyed while loading", "paced.html", "wait 300\ndestroy 0\nwait 100\n", 0,
       {"NPP_DestroyStream 0 \"big.pr1\" 2 -> 0", "NPP_Destroy 0 -> 0", "NP_Shutdown -> 0"}},
      {"never taken", "stuck.html", "loaded 0\nshot 0 @loaded.bmp\n", 1,
       {"NPP_WriteReady 0 \"s.prs\" -> 0", "NPP_DestroyStream 0 \"s.prs\" 1 -> 0",
        "NPP_Destroy 0 -> 0", "NP_Shutdown -> 0"}},
  };
  for (const BrokenStreamCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(runProbeScript(c.script, c.page, {"--rate", "2000", "--chunk", "512"}), c.status);
    const std::vector<std::string> log = readLines(logPath);
    ASSERT_GE(log.size(), c.end.size());
    EXPECT_EQ(std::vector<std::string>(log.end() - static_cast<long>(c.end.size()), log.end()),
              c.end);
  }
  EXPECT_EQ(GetFileAttributesA((folder + "loaded.bmp").c_str()), INVALID_FILE_ATTRIBUTES);
}

// NPN_Status texts show in a status line below the page while it runs
// (the probe reports the pointer's moves through it).
TEST_F(NphostRun, StatusTextShowsBelowThePage) {
  writeFile(folder + "script.txt", "move 0 5 6\nwait 3000\n");
  PROCESS_INFORMATION process{};
  ASSERT_TRUE(startHost({"--plugins", programFolder() + "nphost-probe", "--script",
                         folder + "script.txt", folder + "paint.html"},
                        process));
  std::string text;
  RECT page{};
  RECT status{};
  const DWORD start = GetTickCount();
  while (text != "move 5,6" && GetTickCount() - start < 10000) {
    Sleep(50);
    HWND frame = FindWindowA("nphostFrame", nullptr);
    HWND pageWindow = frame != nullptr ? FindWindowExA(frame, nullptr, "nphostPage", nullptr) : nullptr;
    HWND statusLine = frame != nullptr ? FindWindowExA(frame, nullptr, "STATIC", nullptr) : nullptr;
    if (pageWindow == nullptr || statusLine == nullptr) continue;
    char buffer[64] = "";
    GetWindowTextA(statusLine, buffer, sizeof buffer);
    text = buffer;
    GetWindowRect(pageWindow, &page);
    GetWindowRect(statusLine, &status);
  }
  EXPECT_EQ(waitHost(process), 0);
  EXPECT_EQ(text, "move 5,6");
  EXPECT_EQ(page.bottom - page.top, 480);
  EXPECT_EQ(status.top, page.bottom);
  EXPECT_EQ(status.right - status.left, page.right - page.left);
}

TEST_F(NphostRun, PageThatCannotLoadCallsNoPlugin) {
  // Every embed's file is read before any plug-in is loaded.
  ASSERT_EQ(runHost({"--log", logPath, folder + "missing.html"}), 1);
  EXPECT_TRUE(readLines(logPath).empty());
}

}  // namespace
}  // namespace lmr
