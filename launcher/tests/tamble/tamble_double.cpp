// A stand-in for the Tamble interpreter: appends one line to a log file
// with how its window was asked to show and its command line exactly as
// the system handed it over, then exits. The log file is named by the
// environment variable TAMBLE_DOUBLE_LOG (inherited from the program that
// started it), else tamble_double.log beside this program.
#include <windows.h>

#include <string>

namespace {

std::string logPath() {
  char path[MAX_PATH];
  DWORD n = GetEnvironmentVariableA("TAMBLE_DOUBLE_LOG", path, MAX_PATH);
  if (n > 0 && n < MAX_PATH) return std::string(path, n);
  n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string self(path, n);
  return self.substr(0, self.find_last_of("\\/") + 1) + "tamble_double.log";
}

}  // namespace

int main() {
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  GetStartupInfoA(&startup);
  // "show N": the show command the starter asked for; "show -" when it
  // asked for none.
  std::string line = "show ";
  line += (startup.dwFlags & STARTF_USESHOWWINDOW) != 0 ? std::to_string(startup.wShowWindow) : "-";
  line += " | ";
  line += GetCommandLineA();
  line += "\r\n";
  HANDLE file = CreateFileA(logPath().c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  DWORD written = 0;
  WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  CloseHandle(file);
  return 0;
}
