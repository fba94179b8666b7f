// The folder a Win32 test program runs from: the programs and libraries it
// drives are built beside it.
#pragma once

#include <windows.h>

#include <string>

namespace win32test {

// With a trailing backslash.
inline std::string programFolder() {
  char path[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string folder(path, n);
  return folder.substr(0, folder.find_last_of("\\/") + 1);
}

}  // namespace win32test
