// nphost's command line:
//   nphost [--plugins DIR] [--minor N] [--chunk BYTES] [--rate BYTES_PER_S]
//          [--java on|off|empty] [--objects] [--log FILE] [--script FILE] PAGE
#pragma once

#include <cstdint>
#include <string>

namespace lmr {

// The browser's Java: on (classes from the plug-ins' folder), off (no
// Java environment at all), or empty (an environment that finds no class).
enum class JavaMode { On, Off, Empty };

struct HostOptions {
  std::string pluginsDir;  // empty: the folder nphost runs from
  int browserMinor = 9;    // the browser table's version is 0.minor
  std::int32_t chunk = 4096;
  std::int32_t rate = 0;   // bytes per second the stream is paced at; 0 = at once
  JavaMode java = JavaMode::On;
  std::string logFile;
  std::string scriptFile;
  std::string page;
  bool objects = false;  // log the process's GUI object counts before and after
  bool help = false;
};

// Parses the arguments after the program name. On a usage error returns
// false with a message saying what was wrong.
bool parseHostOptions(int argc, const char* const* argv, HostOptions& options, std::string& error);

extern const char* const HostUsage;

}  // namespace lmr
