// pxmrecord FILE: stands in for the program the system opens ".htm" pages
// with while PXM97 is tested. It appends the page's path, one line, to the
// file named by the environment variable PXMDRIVE_OPENED and ends.
#include <windows.h>

#include <string>

int main(int argc, char** argv) {
  char log[MAX_PATH];
  const DWORD length = GetEnvironmentVariableA("PXMDRIVE_OPENED", log, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return 1;
  std::string line;
  for (int i = 1; i < argc; ++i) line += (i > 1 ? " " : "") + std::string(argv[i]);
  line += "\r\n";
  HANDLE file = CreateFileA(log, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  DWORD written = 0;
  const bool ok = WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr) != 0;
  CloseHandle(file);
  return ok && written == line.size() ? 0 : 1;
}
