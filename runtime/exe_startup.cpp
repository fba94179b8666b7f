// The entry point of our Windows programs: static constructors, WinMain
// with the command line after the program's name and the show state the
// starter asked for, the atexit list, and the C runtime's exit, which
// flushes its files and ends the process.
#include <stdlib.h>
#include <windows.h>

#include "runtime/exit_list.h"

extern "C" int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show);

namespace {

// The command line without the program's name, which is quoted when it
// holds spaces, and without the blanks after it.
char* argumentsOf(char* line) {
  bool quoted = false;
  while (*line && (quoted || (*line != ' ' && *line != '\t'))) {
    if (*line == '"') quoted = !quoted;
    ++line;
  }
  while (*line == ' ' || *line == '\t') ++line;
  return line;
}

}  // namespace

extern "C" __attribute__((force_align_arg_pointer)) void WinMainCRTStartup() {
  lmr_runtime::runConstructors();
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  GetStartupInfoA(&startup);
  int show = (startup.dwFlags & STARTF_USESHOWWINDOW) ? startup.wShowWindow : SW_SHOWDEFAULT;
  int status = WinMain(GetModuleHandleA(nullptr), nullptr, argumentsOf(GetCommandLineA()), show);
  lmr_runtime::runExitList();
  exit(status);
}
