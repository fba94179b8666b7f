// PXM97 run under Wine through pxmdrive, which works it as a person would:
// the pages it writes, byte for byte, the message boxes it shows and the
// pages it has the system open. Pictures lie on drives P: and Q:, mapped in
// the prefix's dosdevices to scratch folders. Windows only.
#ifdef _WIN32

#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "pixindex/components/tests/bmp_fixtures.h"
#include "tools/win32_test_support/start_process.h"

namespace pixmoor {
namespace {

using Lines = std::vector<std::string>;

std::string ProgramFolder() {
  char path[MAX_PATH];
  const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  const std::string folder(path, n);
  return folder.substr(0, folder.find_last_of("\\/") + 1);
}

// Runs a command line, its output into `output`; the exit status, or -1.
// Each run writes a file of its own: the output's handle is inherited,
// and a process the run started that lives on (the session's desktop
// process, started by the first program that opens a window) keeps it
// open, so that file can be neither deleted nor written again.
int RunCommand(std::string commandLine, std::string* output = nullptr) {
  static int runs = 0;
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  const std::string outPath = std::string(temp) + "pxm97_run_out_" + std::to_string(GetCurrentProcessId()) + "_" +
                              std::to_string(++runs) + ".txt";
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE out = CreateFileA(outPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, &inherit,
                           CREATE_ALWAYS, 0, nullptr);
  if (out == INVALID_HANDLE_VALUE) return -1;
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = out;
  startup.hStdError = out;
  PROCESS_INFORMATION process{};
  int status = -1;
  if (win32test::startProcess(commandLine, process, true, &startup)) {
    if (WaitForSingleObject(process.hProcess, 180000) == WAIT_OBJECT_0) {
      DWORD code = 0;
      GetExitCodeProcess(process.hProcess, &code);
      status = static_cast<int>(code);
    } else {
      TerminateProcess(process.hProcess, 99);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  CloseHandle(out);
  if (output) {
    std::ifstream in(outPath, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    *output = text.str();
  }
  DeleteFileA(outPath.c_str());
  return status;
}

// Runs a program of the machine Wine runs on (Wine starts those too, but
// only without handles handed down).
void RunUnix(std::string commandLine) {
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (win32test::startProcess(commandLine, process, false, &startup)) {
    WaitForSingleObject(process.hProcess, 30000);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string Joined(const Lines& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

// A file's last change, as local time.
void SetChangeTime(const std::string& path, int year, int month, int day, int hour, int minute) {
  SYSTEMTIME local{};
  local.wYear = static_cast<WORD>(year);
  local.wMonth = static_cast<WORD>(month);
  local.wDay = static_cast<WORD>(day);
  local.wHour = static_cast<WORD>(hour);
  local.wMinute = static_cast<WORD>(minute);
  FILETIME localTime, utc;
  SystemTimeToFileTime(&local, &localTime);
  LocalFileTimeToFileTime(&localTime, &utc);
  HANDLE file = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  SetFileTime(file, nullptr, nullptr, &utc);
  CloseHandle(file);
}

// Wine's name of a path on the machine it runs on; empty elsewhere.
std::string UnixPathOf(const std::string& path) {
  using UnixName = char*(CDECL*)(LPCWSTR);
  FARPROC entry = GetProcAddress(GetModuleHandleA("kernel32"), "wine_get_unix_file_name");
  if (!entry) return "";
  auto unixName = reinterpret_cast<UnixName>(reinterpret_cast<void*>(entry));
  const std::wstring wide(path.begin(), path.end());
  char* name = unixName(wide.c_str());
  std::string text = name ? name : "";
  HeapFree(GetProcessHeap(), 0, name);
  return text;
}

const Lines EnglishHead = {
    "<HTML><HEAD><TITLE>Pictures</TITLE></HEAD>",
    "<body BGCOLOR=#ffffff>",
    "<font size=6><center>Relax and enjoy!<br>",
    "<font size=3>Pictures arranged by Pixmoor<br><br>",
    "Visit our (german) homepage NOW!<br>",
    "<font size=4><a href=\"http://pixmoor/\">http://pixmoor/</a><br><br>",
};
const char* const End = "<BR></BODY></HTML>";

Lines With(Lines head, const Lines& body) {
  head.insert(head.end(), body.begin(), body.end());
  head.push_back(End);
  return head;
}

// Maps P: and Q: to scratch folders, keeps a copy of the program in a
// scratch program folder (where PXM97.INI and PXM97.bmp go) and puts the
// prefix's date settings and the German marker back afterwards.
class Pxm97Run : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (UnixPathOf("C:\\").empty()) return;
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    root_ = std::string(temp) + "pxm97_run_" + std::to_string(GetCurrentProcessId()) + "\\";
    CreateDirectoryA(root_.c_str(), nullptr);
    for (const char* folder : {"p", "q", "prog"}) CreateDirectoryA((root_ + folder).c_str(), nullptr);
    // The prefix's dosdevices holds c: -> drive_c; the drive links go beside it.
    std::string drives = UnixPathOf("C:\\");
    drives = drives.substr(0, drives.rfind("/c:"));
    dosdevices_ = drives;
    for (const char* letter : {"p", "q"}) {
      RunUnix("Z:\\bin\\ln -sfn " + UnixPathOf(root_ + letter) + " " + dosdevices_ + "/" + letter + ":");
    }
    // The links may show a moment after the program that made them ended.
    for (int wait = 0; wait < 100 && !mapped_; ++wait) {
      mapped_ = GetFileAttributesA("P:\\") != INVALID_FILE_ATTRIBUTES && GetFileAttributesA("Q:\\") != INVALID_FILE_ATTRIBUTES;
      if (!mapped_) Sleep(50);
    }
  }
  static void TearDownTestSuite() {
    if (dosdevices_.empty()) return;
    RunUnix("Z:\\bin\\rm -f " + dosdevices_ + "/p: " + dosdevices_ + "/q:");
    RunUnix("Z:\\bin\\rm -rf " + UnixPathOf(root_));
  }

  void SetUp() override {
    if (dosdevices_.empty()) GTEST_SKIP() << "runs only under Wine, which maps drives through dosdevices";
    ASSERT_TRUE(mapped_) << "drives P: and Q: could not be mapped in " << dosdevices_;
    Clear("P:\\");
    Clear("Q:\\");
    // The program is copied once and stays while the suite runs; only the
    // files the tests put beside it go.
    program_ = root_ + "prog\\PXM97.exe";
    Clear(root_ + "prog\\", "PXM97.exe");
    if (GetFileAttributesA(program_.c_str()) == INVALID_FILE_ATTRIBUTES) {
      ASSERT_TRUE(CopyFileA((ProgramFolder() + "PXM97.exe").c_str(), program_.c_str(), FALSE));
    }
    SaveDateSettings();
  }
  void TearDown() override {
    if (!mapped_) return;
    SetGerman(false);
    RestoreDateSettings();
  }

  // Empties a folder, its sub-folders too; a file named `keep` in it stays.
  static void Clear(const std::string& folder, const std::string& keep = "") {
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
      const std::string name = found.cFileName;
      if (name == "." || name == ".." || name == keep) continue;
      const std::string path = folder + name;
      SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        Clear(path + "\\");
        RemoveDirectoryA(path.c_str());
      } else {
        DeleteFileA(path.c_str());
      }
    } while (FindNextFileA(search, &found));
    FindClose(search);
  }

  // Files (and folders, names ending in a backslash) under a drive.
  static void Make(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
      if (path.back() == '\\') {
        CreateDirectoryA(path.c_str(), nullptr);
      } else {
        WriteFile(path, "picture");
      }
    }
  }

  // The German marker of the installation.
  static void SetGerman(bool german) {
    const std::string folder = "C:\\Programme\\Zubeh\xF6r";
    if (german) {
      CreateDirectoryA("C:\\Programme", nullptr);
      CreateDirectoryA(folder.c_str(), nullptr);
      WriteFile(folder + "\\Wordpad.exe", "");
    } else {
      DeleteFileA((folder + "\\Wordpad.exe").c_str());
      RemoveDirectoryA(folder.c_str());
      RemoveDirectoryA("C:\\Programme");
    }
  }

  void SaveDateSettings() {
    for (auto& setting : dateSettings_) setting.second = ReadInternational(setting.first);
  }
  void RestoreDateSettings() {
    for (const auto& setting : dateSettings_) WriteInternational(setting.first, setting.second);
  }
  static std::string ReadInternational(const char* name) {
    char value[80] = {};
    DWORD size = sizeof value;
    if (RegGetValueA(HKEY_CURRENT_USER, "Control Panel\\International", name, RRF_RT_REG_SZ, nullptr, value, &size)) {
      return "";
    }
    return value;
  }
  static void WriteInternational(const char* name, const std::string& value) {
    HKEY key;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, "Control Panel\\International", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr)) {
      return;
    }
    if (value.empty()) {
      RegDeleteValueA(key, name);
    } else {
      RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                     static_cast<DWORD>(value.size() + 1));
    }
    RegCloseKey(key);
  }
  void SetShortDate(const std::string& format, const std::string& separator) {
    WriteInternational("sShortDate", format);
    WriteInternational("sDate", separator);
  }

  // Runs pxmdrive on the scratch program with the arguments; its output
  // lines go to `lines`, and its exit status is answered.
  int Drive(const std::vector<std::string>& args, Lines& lines) {
    std::string commandLine = "\"" + ProgramFolder() + "pxmdrive.exe\" \"" + program_ + "\"";
    // A backslash before the closing quote is doubled, or it would quote it.
    for (const std::string& arg : args) commandLine += " \"" + arg + (arg.back() == '\\' ? "\\\"" : "\"");
    std::string output;
    const int status = RunCommand(commandLine, &output);
    if (status != 0) std::printf("pxmdrive ended with %d:\n%s", status, output.c_str());
    lines.clear();
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
    }
    return status;
  }

  static std::string root_;
  static std::string dosdevices_;
  static bool mapped_;
  std::string program_;
  std::vector<std::pair<const char*, std::string>> dateSettings_ = {{"sShortDate", ""}, {"sDate", ""}};
};

std::string Pxm97Run::root_;
std::string Pxm97Run::dosdevices_;
bool Pxm97Run::mapped_ = false;

TEST_F(Pxm97Run, WorkedExampleByteForByte) {
  Make({"P:\\PIX\\", "P:\\PIX\\a.gif", "P:\\PIX\\b.jpg", "P:\\PIX\\OLD\\", "P:\\PIX\\OLD\\c.gif"});
  Lines out;
  ASSERT_EQ(Drive({"--folder", "P:\\PIX", "--save", "P:\\index.htm"}, out), 0);
  EXPECT_EQ(out, (Lines{"opened: P:\\index.htm"}));
  EXPECT_EQ(ReadFile("P:\\index.htm"), Joined(With(EnglishHead, {
                                                                     "<font size=5><center>2 Picture(s) in P:\\PIX</center><br>",
                                                                     "<IMG SRC=\"\\PIX\\a.gif\">",
                                                                     "<IMG SRC=\"\\PIX\\b.jpg\">",
                                                                     "<font size=5><center>1 Picture(s) in P:\\PIX\\OLD</center><br>",
                                                                     "<IMG SRC=\"\\PIX\\OLD\\c.gif\">",
                                                                 })));
}


std::string CountLine(int count, const std::string& path) {
  return "<font size=5><center>" + std::to_string(count) + " Picture(s) in " + path + "</center><br>";
}
std::string Image(const std::string& source) { return "<IMG SRC=\"" + source + "\">"; }

TEST_F(Pxm97Run, FolderTrees) {
  struct Case {
    const char* name;
    std::vector<std::string> make;
    std::vector<std::string> args;
    Lines body;
  };
  const Case cases[] = {
      {"starting folder only",
       {"P:\\PIX\\", "P:\\PIX\\a.gif", "P:\\PIX\\OLD\\", "P:\\PIX\\OLD\\c.gif"},
       {"--folder", "P:\\PIX", "--subfolders", "0"},
       {CountLine(1, "P:\\PIX"), Image("\\PIX\\a.gif")}},
      {"a drive root",
       {"P:\\top.gif"},
       {"--folder", "P:\\"},
       {CountLine(1, "P:\\"), Image("\\top.gif")}},
      // The count line carries the path shortened to the label, the image
      // lines the whole path.
      {"a long path",
       {"P:\\PPIX\\", "P:\\PPIX\\ARCHIVE\\", "P:\\PPIX\\ARCHIVE\\HOLIDAYS1997\\",
        "P:\\PPIX\\ARCHIVE\\HOLIDAYS1997\\SHOWPIX\\", "P:\\PPIX\\ARCHIVE\\HOLIDAYS1997\\SHOWPIX\\sea.gif"},
       {"--folder", "P:\\PPIX\\ARCHIVE\\HOLIDAYS1997\\SHOWPIX"},
       {CountLine(1, "P:\\...\\SHOWPIX"), Image("\\PPIX\\ARCHIVE\\HOLIDAYS1997\\SHOWPIX\\sea.gif")}},
      {"blanks and accented letters, single Windows-1252 bytes",
       {"P:\\My Pics\\", "P:\\My Pics\\caf\xE9 au lait.jpg", "P:\\My Pics\\Gr\xFC\xDF" "e.gif"},
       {"--folder", "P:\\My Pics"},
       {CountLine(2, "P:\\My Pics"), Image("\\My Pics\\caf\xE9 au lait.jpg"), Image("\\My Pics\\Gr\xFC\xDF" "e.gif")}},
      {"no pictures at all", {"P:\\EMPTY\\", "P:\\EMPTY\\notes.txt", "P:\\EMPTY\\SUB\\"}, {"--folder", "P:\\EMPTY"}, {}},
      // Each folder once, also one named like its parent; sub-folders in
      // case-insensitive order; a sub-folder matching the mask is listed,
      // in the system's order, where "[" comes before letters.
      {"a folder named like its parent",
       {"P:\\FOTOS\\", "P:\\FOTOS\\b.gif", "P:\\FOTOS\\FOTOS\\", "P:\\FOTOS\\FOTOS\\a.gif", "P:\\FOTOS\\alt\\",
        "P:\\FOTOS\\alt\\z.bmp", "P:\\FOTOS\\old.gif\\"},
       {"--folder", "P:\\FOTOS"},
       {CountLine(2, "P:\\FOTOS"), Image("\\FOTOS\\[old.gif]"), Image("\\FOTOS\\b.gif"), CountLine(1, "P:\\FOTOS\\alt"),
        Image("\\FOTOS\\alt\\z.bmp"), CountLine(1, "P:\\FOTOS\\FOTOS"), Image("\\FOTOS\\FOTOS\\a.gif")}},
      {"mask 3 after leaving the list",
       {"P:\\M\\", "P:\\M\\a.gif", "P:\\M\\b.bmp", "P:\\M\\c.pcx"},
       {"--folder", "P:\\M", "--mask", "3"},
       {CountLine(1, "P:\\M"), Image("\\M\\b.bmp")}},
      // Enter while the list still has the focus writes with the mask the
      // list had before.
      {"mask 3 chosen, Enter in the list",
       {"P:\\M\\", "P:\\M\\a.gif", "P:\\M\\b.bmp", "P:\\M\\c.pcx"},
       {"--folder", "P:\\M", "--mask", "3", "--enter"},
       {CountLine(3, "P:\\M"), Image("\\M\\a.gif"), Image("\\M\\b.bmp"), Image("\\M\\c.pcx")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Clear("P:\\");
    Make(c.make);
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--save", "P:\\page.htm"});
    Lines out;
    ASSERT_EQ(Drive(args, out), 0);
    EXPECT_EQ(out, (Lines{"opened: P:\\page.htm"}));
    EXPECT_EQ(ReadFile("P:\\page.htm"), Joined(With(EnglishHead, c.body)));
  }
}

// Pictures changed before the day are left out, the day itself counts, the
// count stays whole; entries without a date of their own (a sub-folder
// shown as [name]) are left out under the filter. The date is read in the
// system's short date format.
TEST_F(Pxm97Run, DateFilter) {
  struct Case {
    const char* name;
    std::string format;
    std::string separator;
    std::string typed;
    Lines boxes;
    bool oldIncluded;
  };
  const Case cases[] = {
      {"month first", "M/d/yyyy", "/", "4/3/2020", {}, false},
      {"day first, two-digit year", "dd.MM.yy", ".", "3.4.20", {}, false},
      {"year first", "yyyy-MM-dd", "-", " 2020 - 4 - 3 ", {}, false},
      {"day first, earlier day", "dd.MM.yy", ".", "2.4.2020", {}, true},
      // Not a date: the message, then today is the filter.
      {"day first, invalid", "dd.MM.yy", ".", "3.4.", {"box: Pxm97 | Not a valid Date!"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetShortDate(c.format, c.separator);
    Clear("P:\\");
    Make({"P:\\D\\", "P:\\D\\day.gif", "P:\\D\\new.gif", "P:\\D\\old.gif", "P:\\D\\sub.gif\\"});
    SetChangeTime("P:\\D\\old.gif", 2020, 4, 2, 23, 59);
    SetChangeTime("P:\\D\\day.gif", 2020, 4, 3, 0, 1);
    const bool invalid = !c.boxes.empty();
    Lines out;
    ASSERT_EQ(Drive({"--folder", "P:\\D", "--date", c.typed, "--save", "P:\\page.htm"}, out), 0);
    Lines expected = c.boxes;
    expected.push_back("opened: P:\\page.htm");
    EXPECT_EQ(out, expected);
    Lines body = {CountLine(4, "P:\\D")};
    if (!invalid) body.push_back(Image("\\D\\day.gif"));
    body.push_back(Image("\\D\\new.gif"));
    if (c.oldIncluded) body.push_back(Image("\\D\\old.gif"));
    EXPECT_EQ(ReadFile("P:\\page.htm"), Joined(With(EnglishHead, body)));
  }
}

TEST_F(Pxm97Run, SaveDialogAndOverwriteAnswers) {
  Make({"P:\\PIX\\", "P:\\PIX\\a.gif"});
  const std::string page = Joined(With(EnglishHead, {CountLine(1, "P:\\PIX"), Image("\\PIX\\a.gif")}));
  const std::string sameDrive = "box: Pxm97 | Pictures and HTML-file must be on the same drive!";
  const std::string overwrite = "box: Warnung | File already exists - do you want to overwrite it?";
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* existing;  // the old file's bytes, or null
    Lines out;
    const char* path;  // where the page is looked for
    bool written;
  };
  const Case cases[] = {
      {"cancel", {}, nullptr, {}, "P:\\PIX\\!PictureIndex.htm", false},
      {"other drive", {"--save", "Q:\\page.htm"}, nullptr, {sameDrive}, "Q:\\page.htm", false},
      {"lower-case letter of the same drive", {"--save", "p:\\page.htm"}, nullptr, {"opened: p:\\page.htm"},
       "P:\\page.htm", true},
      {"overwrite: yes", {"--save", "P:\\page.htm", "--answer", "yes"}, "old", {overwrite, "opened: P:\\page.htm"},
       "P:\\page.htm", true},
      {"overwrite: no", {"--save", "P:\\page.htm", "--answer", "no"}, "old", {overwrite}, "P:\\page.htm", false},
      {"overwrite: cancel", {"--save", "P:\\page.htm", "--answer", "cancel"}, "old", {overwrite}, "P:\\page.htm",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DeleteFileA(c.path);
    if (c.existing) WriteFile(c.path, c.existing);
    std::vector<std::string> args = {"--folder", "P:\\PIX"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    Lines out;
    ASSERT_EQ(Drive(args, out), 0);
    EXPECT_EQ(out, c.out);
    const std::string bytes = ReadFile(c.path);
    EXPECT_EQ(bytes, c.written ? page : c.existing ? c.existing : "");
  }
}

// A file that cannot be created (here: held open by another program): the
// run-time library's message in the application's error box, no page
// opened, the old file untouched.
TEST_F(Pxm97Run, PageThatCannotBeWritten) {
  Make({"P:\\PIX\\", "P:\\PIX\\a.gif"});
  WriteFile("P:\\locked.htm", "old");
  HANDLE lock = CreateFileA("P:\\locked.htm", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  Lines out;
  const int status = Drive({"--folder", "P:\\PIX", "--save", "P:\\locked.htm", "--answer", "yes"}, out);
  CloseHandle(lock);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(out, (Lines{"box: Warnung | File already exists - do you want to overwrite it?",
                        "box: Pxm97 | I/O-Fehler 32."}));
  EXPECT_EQ(ReadFile("P:\\locked.htm"), "old");
}

// PXM97.INI beside the program replaces the home-page lines; broken or
// unreadable files are reported and the rest of the start is skipped.
TEST_F(Pxm97Run, HeaderAndPictureFiles) {
  Make({"P:\\PIX\\", "P:\\PIX\\a.gif"});
  const std::string folder = root_ + "prog\\";
  const Lines body = {CountLine(1, "P:\\PIX"), Image("\\PIX\\a.gif")};
  const Lines credit(EnglishHead.begin(), EnglishHead.begin() + 4);
  const std::string cannotOpen = "box: Pxm97 | Kann Datei " + folder + "PXM97.INI nicht \xF6" "ffnen.";
  struct Case {
    const char* name;
    const char* header;   // null: no PXM97.INI
    std::string picture;  // empty: no PXM97.bmp
    bool lockHeader;
    Lines boxes;
    Lines head;
  };
  Lines withHeader = credit;
  withHeader.insert(withHeader.end(), {"<b>Our pictures</b><br>", "<a href=\"x.htm\">home</a>"});
  Lines withX = credit;
  withX.push_back("x");
  std::string runLength8, runLength4, os2;
  for (const components::test::BmpFixture& f : components::test::BmpFixtures()) {
    if (f.name == "8 bits, run-length") runLength8 = f.bytes;
    if (f.name == "4 bits, run-length") runLength4 = f.bytes;
    if (f.name == "OS/2 header, 8 bits") os2 = f.bytes;
  }
  const Case cases[] = {
      {"header file", "<b>Our pictures</b><br>\r\n<a href=\"x.htm\">home</a>\r\n", "", false, {}, withHeader},
      {"empty header file", "", "", false, {}, credit},
      {"header file that cannot be opened", "x", "", true, {cannotOpen}, credit},
      // The picture check comes first: with a broken picture the header
      // file is not read and the default head is written.
      {"broken picture", "x", "BM not a picture", false, {"box: Pxm97 | Bitmap ist ung\xFCltig."}, EnglishHead},
      // Fault "Pixmoor refuses valid background pictures": these were
      // refused as broken, so the header file was not read.
      {"run-length picture of 8 bits", "x", runLength8, false, {}, withX},
      {"run-length picture of 4 bits", "x", runLength4, false, {}, withX},
      {"OS/2 picture", "x", os2, false, {}, withX},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DeleteFileA((folder + "PXM97.INI").c_str());
    DeleteFileA((folder + "PXM97.bmp").c_str());
    DeleteFileA("P:\\page.htm");
    if (c.header) WriteFile(folder + "PXM97.INI", c.header);
    if (!c.picture.empty()) WriteFile(folder + "PXM97.bmp", c.picture);
    HANDLE lock = INVALID_HANDLE_VALUE;
    if (c.lockHeader) {
      lock = CreateFileA((folder + "PXM97.INI").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0,
                         nullptr);
    }
    Lines out;
    const int status = Drive({"--folder", "P:\\PIX", "--save", "P:\\page.htm"}, out);
    if (lock != INVALID_HANDLE_VALUE) CloseHandle(lock);
    ASSERT_EQ(status, 0);
    Lines expected = c.boxes;
    expected.push_back("opened: P:\\page.htm");
    EXPECT_EQ(out, expected);
    EXPECT_EQ(ReadFile("P:\\page.htm"), Joined(With(c.head, body)));
  }
  DeleteFileA((folder + "PXM97.INI").c_str());
  DeleteFileA((folder + "PXM97.bmp").c_str());
}

// With the German marker: every caption of the German column, German page
// texts and messages; the class library's own texts stay German anyway.
TEST_F(Pxm97Run, GermanInstallation) {
  SetGerman(true);
  Make({"P:\\BILDER\\", "P:\\BILDER\\a.gif"});
  WriteFile("P:\\seite.htm", "alt");
  Lines out;
  ASSERT_EQ(Drive({"--folder", "P:\\BILDER", "--save", "P:\\seite.htm", "--answer", "yes", "--captions", "--about"}, out),
            0);
  EXPECT_EQ(out, (Lines{
                     "caption: Form1 | Pixmoor",
                     "caption: LblDrive | Laufwerk ausw\xE4hlen:",
                     "caption: LblFolder | Verzeichnis ausw\xE4hlen:",
                     "caption: LblMask | Auswahlmaske:",
                     "caption: LblFiles | Ausgew\xE4hlte Bilder:",
                     "caption: LblInclude | mit Unterverzeichnissen",
                     "caption: LblDate | pr\xFC" "fe Datum >=",
                     "caption: HtmlButton | &HTML-Datei erzeugen",
                     "caption: HelpButton | &Info",
                     "caption: CloseButton | &Schlie\xDF" "en",
                     "caption: DirLabel | P:\\BILDER",
                     "state: SubCheckBox | 1",
                     "state: DateCheckBox | 0",
                     "state: Datum | disabled",
                     "caption: HelpForm | Info",
                     "caption: HelpForm.CloseButton | &Schlie\xDF" "en",
                     "caption: HelpForm.shown | Deutsch",
                     "box: Warnung | Datei existiert schon - m\xF6" "chten Sie die Datei \xFC" "berschreiben?",
                     "opened: P:\\seite.htm",
                 }));
  const Lines germanHead = {
      "<HTML><HEAD><TITLE>Pictures</TITLE></HEAD>",
      "<body BGCOLOR=#ffffff>",
      "<font size=6><center>Relax and enjoy!<br>",
      "<font size=3>Die Bilder wurden f\xFCr Sie zusammengestellt von Pixmoor<br><br>",
      "Besuchen Sie JETZT unsere Internet-Seite auf<br>",
      "<font size=4><a href=\"http://pixmoor/\">http://pixmoor/</a><br><br>",
  };
  EXPECT_EQ(ReadFile("P:\\seite.htm"),
            Joined(With(germanHead, {"<font size=5><center>1 Bild(er) in P:\\BILDER</center><br>", Image("\\BILDER\\a.gif")})));
  ASSERT_EQ(Drive({"--folder", "P:\\BILDER", "--save", "Q:\\seite.htm"}, out), 0);
  EXPECT_EQ(out, (Lines{"box: Pxm97 | Bilder und HTML-Datei m\xFCssen auf demselben Laufwerk liegen!"}));
  ASSERT_EQ(Drive({"--folder", "P:\\BILDER", "--date", "31.2.1997", "--save", "P:\\seite.htm", "--answer", "no"}, out), 0);
  EXPECT_EQ(out, (Lines{"box: Pxm97 | Ung\xFCltiges Datum!",
                        "box: Warnung | Datei existiert schon - m\xF6" "chten Sie die Datei \xFC" "berschreiben?"}));
}

TEST_F(Pxm97Run, EnglishCaptions) {
  Make({"P:\\PIX\\"});
  Lines out;
  ASSERT_EQ(Drive({"--folder", "P:\\PIX", "--captions", "--about"}, out), 0);
  EXPECT_EQ(out, (Lines{
                     "caption: Form1 | Pixmoor",
                     "caption: LblDrive | Select drive:",
                     "caption: LblFolder | Select folder:",
                     "caption: LblMask | Selection mask:",
                     "caption: LblFiles | Selected files in this folder:",
                     "caption: LblInclude | Include sub-folders",
                     "caption: LblDate | Check date >=",
                     "caption: HtmlButton | Create HTML-&File",
                     "caption: HelpButton | &About",
                     "caption: CloseButton | &Close",
                     "caption: DirLabel | P:\\PIX",
                     "state: SubCheckBox | 1",
                     "state: DateCheckBox | 0",
                     "state: Datum | disabled",
                     "caption: HelpForm | About",
                     "caption: HelpForm.CloseButton | &Close",
                     "caption: HelpForm.shown | English",
                 }));
}

// A click on a label toggles its check box (the date label enables the
// date field too); a second click puts both back.
TEST_F(Pxm97Run, ClickableLabels) {
  Make({"P:\\PIX\\"});
  struct Case {
    const char* clicks;
    Lines states;
  };
  const Case cases[] = {
      {"1", {"state: SubCheckBox | 0", "state: DateCheckBox | 1", "state: Datum | enabled"}},
      {"2", {"state: SubCheckBox | 1", "state: DateCheckBox | 0", "state: Datum | disabled"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clicks);
    Lines out;
    ASSERT_EQ(Drive({"--folder", "P:\\PIX", "--label-clicks", c.clicks, "--captions"}, out), 0);
    Lines states;
    for (const std::string& line : out) {
      if (line.compare(0, 7, "state: ") == 0) states.push_back(line);
    }
    EXPECT_EQ(states, c.states);
  }
}

TEST_F(Pxm97Run, DriverUsage) {
  const std::string driver = "\"" + ProgramFolder() + "pxmdrive.exe\"";
  for (const char* args : {"", " PXM97.exe --mask 5", " PXM97.exe --answer maybe", " PXM97.exe --zoom",
                           " PXM97.exe --folder", " PXM97.exe --patience 0", " PXM97.exe --patience 100"}) {
    SCOPED_TRACE(args);
    EXPECT_EQ(RunCommand(driver + args), 2);
  }
}

}  // namespace
}  // namespace pixmoor

#endif  // _WIN32
