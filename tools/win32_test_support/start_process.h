// Starting the programs that Win32 tests drive (nphost, pxmdrive, PXM97).
// Under Wine a start now and then fails inside the system's own process
// creation, before any of the program runs, with ERROR_INTERNAL_ERROR
// (about one start in a few thousand here): such a start is tried again,
// a few times. Any other error is the answer at once.
#pragma once

#include <windows.h>

#include <string>

namespace win32test {

// CreateProcessA with the command line, `inheritHandles` and `startup`
// (a plain one when null); false with the last error set when it failed.
inline bool startProcess(const std::string& commandLine, PROCESS_INFORMATION& process, bool inheritHandles = false,
                         STARTUPINFOA* startup = nullptr) {
  STARTUPINFOA plain{};
  plain.cb = sizeof plain;
  DWORD error = ERROR_INTERNAL_ERROR;
  for (int attempt = 0; attempt < 3 && error == ERROR_INTERNAL_ERROR; ++attempt) {
    if (attempt > 0) Sleep(500);
    process = PROCESS_INFORMATION{};
    std::string line = commandLine;  // CreateProcessA may write into it
    if (CreateProcessA(nullptr, &line[0], nullptr, nullptr, inheritHandles ? TRUE : FALSE, 0, nullptr, nullptr,
                       startup ? startup : &plain, &process)) {
      return true;
    }
    error = GetLastError();
  }
  SetLastError(error);
  return false;
}

}  // namespace win32test
