// The runtime the deliverables link, seen from outside: a DLL's static
// objects are made on load and destroyed on unload, 64-bit division and
// the stack probe work, a failing nothrow new answers null; a program's
// WinMain gets its arguments and show state, and its exit code comes out
// after its exit list has run.
#include <gtest/gtest.h>
#include <stdint.h>
#include <windows.h>

#include <fstream>
#include <sstream>
#include <string>

#include "tools/win32_test_support/program_folder.h"
#include "tools/win32_test_support/start_process.h"

namespace {

using win32test::programFolder;

int unloadCalls = 0;
void countUnload() { ++unloadCalls; }

template <typename Function>
Function exported(HMODULE module, const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

TEST(RuntimeProbe, LibraryLifetimeAndHelpers) {
  HMODULE module = LoadLibraryA((programFolder() + "runtime_probe.dll").c_str());
  ASSERT_NE(module, nullptr) << GetLastError();
  auto constructed = exported<int (*)()>(module, "probeConstructed");
  auto watchUnload = exported<void (*)(void (*)())>(module, "probeWatchUnload");
  auto divide = exported<int64_t (*)(int64_t, int64_t)>(module, "probeDivide");
  auto remainder = exported<int64_t (*)(int64_t, int64_t)>(module, "probeRemainder");
  auto nothrowNewFails = exported<int (*)(size_t)>(module, "probeNothrowNewFails");
  auto deepStack = exported<int (*)(int)>(module, "probeDeepStack");
  ASSERT_TRUE(constructed && watchUnload && divide && remainder && nothrowNewFails && deepStack);

  EXPECT_EQ(constructed(), 1);
  EXPECT_EQ(divide(INT64_C(-0x123456789ABCDEF), INT64_C(0x1234567)), INT64_C(-0x123456789ABCDEF) / 0x1234567);
  EXPECT_EQ(remainder(INT64_C(0x7FFFFFFFFFFFFFFF), INT64_C(-0x100000001)),
            INT64_C(0x7FFFFFFFFFFFFFFF) % INT64_C(-0x100000001));
  EXPECT_EQ(nothrowNewFails(static_cast<size_t>(-1) - 4096), 1);
  EXPECT_EQ(deepStack(20), 41);

  unloadCalls = 0;
  watchUnload(&countUnload);
  EXPECT_EQ(unloadCalls, 0);
  ASSERT_TRUE(FreeLibrary(module));
  EXPECT_EQ(unloadCalls, 1);
}

struct ProgramCase {
  std::string arguments;  // after the program's quoted path
  std::string expectedLine;  // what WinMain got: [arguments] show state
};

TEST(RuntimeProbe, ProgramGetsItsArgumentsAndEndsThroughItsExitList) {
  const std::string output = programFolder() + "runtime_probe_output.txt";
  SetEnvironmentVariableA("RUNTIME_PROBE_OUTPUT", output.c_str());
  const ProgramCase cases[] = {
      {"", "[] 8"},
      {" one two", "[one two] 8"},
      {"\t  \"quoted arg\" x ", "[\"quoted arg\" x ] 8"},
  };
  for (const ProgramCase& c : cases) {
    DeleteFileA(output.c_str());
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWNA;
    PROCESS_INFORMATION process;
    std::string line = "\"" + programFolder() + "runtime_probe_program.exe\"" + c.arguments;
    ASSERT_TRUE(win32test::startProcess(line, process, false, &startup)) << GetLastError();
    ASSERT_EQ(WaitForSingleObject(process.hProcess, 60000), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    EXPECT_EQ(code, 7u) << line;
    std::ifstream file(output);
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_EQ(text.str(), c.expectedLine + "\nexit list ran\n") << line;
  }
  SetEnvironmentVariableA("RUNTIME_PROBE_OUTPUT", nullptr);
}

}  // namespace
