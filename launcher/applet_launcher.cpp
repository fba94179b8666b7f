#include "launcher/applet_launcher.h"

#include <windows.h>

#include <string>

namespace tmb {

// WinExec's results up to 31 are errors.
constexpr UINT LastExecError = 31;

void CAppletLauncher::SetAppletFile(const char* fileName) {
  appletPath = fileName;
  // The size the short form needs, its zero included; 0 when the file has
  // none (missing, or on a drive without short names).
  const DWORD room = GetShortPathNameA(fileName, nullptr, 0);
  if (room == 0) return;
  CString shortForm;
  const DWORD written = GetShortPathNameA(fileName, shortForm.GetBuffer(static_cast<int>(room)), room);
  shortForm.ReleaseBuffer(written < room ? static_cast<int>(written) : 0);
  appletPath = keptAppletPath(fileName, shortForm, static_cast<std::size_t>(shortForm.GetLength())).c_str();
}

int CAppletLauncher::Launch() {
  const std::string line = launchCommandLine(modes, std::string(appletPath));
  return WinExec(line.c_str(), SW_SHOW) > LastExecError ? 1 : 0;
}

}  // namespace tmb
