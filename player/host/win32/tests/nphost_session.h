// Runs nphost (our test browser) from this program's folder on a page in a
// scratch folder, and reads back what it wrote: the call log, one line per
// call, and its 24-bit BMP shots.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/lmrc/source_compiler.h"
#include "tools/win32_test_support/start_process.h"

namespace lmr::hosttest {

using Bytes = std::vector<uint8_t>;

inline std::string programFolder() {
  char path[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string folder(path, n);
  return folder.substr(0, folder.find_last_of("\\/") + 1);
}

// Runs nphost with the arguments; its exit status, or -1 when it could not
// be started or did not end within a minute.
inline int runHost(const std::vector<std::string>& args) {
  std::string commandLine = "\"" + programFolder() + "nphost.exe\"";
  for (const std::string& arg : args) commandLine += " \"" + arg + "\"";
  PROCESS_INFORMATION process{};
  if (!win32test::startProcess(commandLine, process)) return -1;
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

inline void writeFile(const std::string& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

inline std::vector<std::string> readLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A movie compiled from source text as lmrc compiles it; files it names
// are found in `folder`.
inline Bytes compileMovie(const std::string& text, const std::string& folder = ".") {
  lmrc::MovieCompiler compiler(folder);
  return compiler.compileAll(lmrc::parseStatements(text));
}

// Colours as Picture holds them.
constexpr uint32_t Red = 0xFF0000;
constexpr uint32_t Green = 0x00FF00;
constexpr uint32_t Blue = 0x0000FF;
constexpr uint32_t Yellow = 0xFFFF00;

// Movie source of a solid rectangle shape of one colour, in pixels.
inline std::string rectShape(int id, const char* colour, int x0, int y0, int x1, int y1) {
  const auto px = [](int v) { return std::to_string(v) + "px"; };
  return "shape " + std::to_string(id) + " { fill solid " + colour + "; moveto " + px(x0) + " " + px(y0) +
         " fill0 1; lineto " + px(x1) + " " + px(y0) + "; lineto " + px(x1) + " " + px(y1) + "; lineto " +
         px(x0) + " " + px(y1) + "; close }\n";
}

// A sample movie compiled from its source.
inline Bytes compileSample(const char* name) {
  const std::string folder = std::string(LMR_SOURCE_DIR) + "/samples";
  std::ifstream in(folder + "/" + name + ".lms", std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return compileMovie(text, folder);
}

// Pixels as 0xRRGGBB, row by row from the top.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
  uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

inline uint32_t read32(const std::string& bytes, size_t at) {
  uint32_t value = 0;
  for (size_t i = 4; i-- > 0;) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// A 24-bit uncompressed BMP as nphost saves them; false when it is not one.
inline bool readBmp(const std::string& path, Picture& picture) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() < 54 || bytes.compare(0, 2, "BM") != 0) return false;
  if ((read32(bytes, 28) & 0xFFFF) != 24 || read32(bytes, 30) != 0) return false;
  picture.width = static_cast<int>(read32(bytes, 18));
  const int height = static_cast<int>(read32(bytes, 22));
  picture.height = height < 0 ? -height : height;
  const size_t stride = (static_cast<size_t>(picture.width) * 3 + 3) & ~size_t{3};
  const size_t offset = read32(bytes, 10);
  if (bytes.size() < offset + stride * picture.height) return false;
  picture.pixels.resize(static_cast<size_t>(picture.width) * picture.height);
  for (int y = 0; y < picture.height; ++y) {
    const size_t row = offset + stride * static_cast<size_t>(height < 0 ? y : picture.height - 1 - y);
    for (int x = 0; x < picture.width; ++x) {
      const auto byte = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(bytes[row + 3 * x + i])); };
      picture.pixels[static_cast<size_t>(y) * picture.width + x] = byte(2) << 16 | byte(1) << 8 | byte(0);
    }
  }
  return true;
}

// A scratch folder for pages, movies, scripts, logs and shots, removed
// with everything written into it.
class NphostFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    static int serial = 0;
    folder = std::string(temp) + "nplmr_page_" + std::to_string(GetCurrentProcessId()) + "_" +
             std::to_string(++serial) + "\\";
    CreateDirectoryA(folder.c_str(), nullptr);
  }
  void TearDown() override {
    for (const std::string& name : files) DeleteFileA((folder + name).c_str());
    RemoveDirectoryA(folder.c_str());
  }
  void save(const std::string& name, const Bytes& bytes) {
    writeFile(folder + name, std::string(bytes.begin(), bytes.end()));
    files.push_back(name);
  }
  // Runs nphost on a page with the script ("@" stands for the folder).
  int run(const std::string& page, const std::string& script, std::vector<std::string> options = {}) {
    std::string text = script;
    for (size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at)) {
      text.replace(at, 1, folder);
      at += folder.size();
    }
    writeFile(folder + "page.html", page);
    writeFile(folder + "script.txt", text);
    for (const char* name : {"page.html", "script.txt", "log.txt"}) files.push_back(name);
    options.insert(options.end(), {"--log", folder + "log.txt", "--script", folder + "script.txt", folder + "page.html"});
    return runHost(options);
  }
  std::vector<std::string> log() { return readLines(folder + "log.txt"); }
  Picture picture(const std::string& name) {
    files.push_back(name);
    Picture p;
    EXPECT_TRUE(readBmp(folder + name, p)) << name;
    return p;
  }

  std::string folder;
  std::vector<std::string> files;
};

}  // namespace lmr::hosttest
