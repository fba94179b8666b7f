// The runtime probe program: writes what WinMain was given (the command
// line after the program's name, and the show state) into the file that
// the environment variable RUNTIME_PROBE_OUTPUT names, then, from a
// static object's destructor run by the exit list, a last line.
#include <stdio.h>
#include <stdlib.h>
#include <windows.h>

#include <string>

namespace {

FILE* output = nullptr;

struct CloseAtExit {
  ~CloseAtExit() {
    if (!output) return;
    fputs("exit list ran\n", output);
    fclose(output);
  }
};
CloseAtExit closeAtExit;

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int show) {
  const char* path = getenv("RUNTIME_PROBE_OUTPUT");
  if (!path) return 2;
  output = fopen(path, "w");
  if (!output) return 2;
  // The C runtime's own stdio: formatted printing would be mingw-w64's.
  fputs(("[" + std::string(commandLine) + "] " + std::to_string(show) + "\n").c_str(), output);
  return 7;
}
