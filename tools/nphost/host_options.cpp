/*
 * Turns the arguments after the program name into HostOptions in one left-to-right pass. There are
 * two bare flags, then options that take the next argument as their value, then a single page.
 * Numeric values are checked against per-option ranges, and the Java mode against its three words.
 * A repeated option overwrites the earlier value, and the first error ends parsing with a message.
 */
#include "tools/nphost/host_options.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace lmr {

const char* const HostUsage =
    "usage: nphost [--plugins DIR] [--minor N] [--chunk BYTES] [--rate BYTES_PER_S]\n"
    "              [--java on|off|empty] [--objects] [--log FILE] [--script FILE] PAGE\n"
    "Loads the plug-ins of PAGE's embeds, found by their version blocks in DIR\n"
    "(default: nphost's folder), and streams each embed's src file to its plug-in.\n"
    "  --minor N        browser interface version 0.N (0-255, default 9)\n"
    "  --chunk BYTES    stream block size (default 4096)\n"
    "  --rate BYTES_PER_S  pace each stream (default: as fast as the plug-in takes it)\n"
    "  --java on|off|empty  the browser's Java: on (default) finds a plug-in's classes\n"
    "                   in the plug-ins' folder; off gives none; empty finds no class\n"
    "  --objects        log the process's GDI and USER object counts before the\n"
    "                   plug-ins load and after they are shut down (GuiObjects)\n"
    "  --log FILE       one line per call across the plug-in interface\n"
    "  --script FILE    commands run while the streams arrive (without one the page\n"
    "                   loads whole, then runs for 2 s); embeds count from 0:\n"
    "                   wait MS, at MS, loaded N, move|down|up|click N X Y,\n"
    "                   hold N X Y MS FILE.bmp, rclick N X Y CHOICE,\n"
    "                   shot N FILE.bmp, shotpage FILE.bmp,\n"
    "                   print N W H FILE.bmp, resize N W H, nowindow N, stream N FILE,\n"
    "                   destroy N, create N, js N METHOD [INT ...], objects,\n"
    "                   quit; one a line,\n"
    "                   # starts a comment line; for misuse tests:\n"
    "                   nullcall N ENTRY (NPP_New ... NPP_SetValue, or all: with\n"
    "                   a null instance), destroyin N NPN_GetURL|js (the next\n"
    "                   such call of embed N destroys it before it returns),\n"
    "                   shutdown N (NP_Shutdown of its plug-in while embeds live)\n"
    "Exit status: 0 done, 1 a page, plug-in or file could not be loaded or a\n"
    "script command not carried out, 2 usage or a bad script line.\n";

namespace {

// A whole decimal number within [low, high]; nothing else passes.
bool parseNumber(const char* text, long low, long high, long& value) {
  // Leading signs and a blank are refused here because strtol would accept them; "12k" fails the
  // end check, and errno catches values too large for long.
  if (*text == '\0' || *text == '-' || *text == '+' || *text == ' ') return false;
  errno = 0;
  char* end = nullptr;
  long parsed = std::strtol(text, &end, 10);
  if (errno != 0 || *end != '\0' || parsed < low || parsed > high) return false;
  value = parsed;
  return true;
}

struct NumberOption {
  const char* name;
  long low;
  long high;
};

}  // namespace

bool parseHostOptions(int argc, const char* const* argv, HostOptions& options, std::string& error) {
  // Each call starts from the defaults, so options from an earlier call never carry over.
  options = HostOptions{};
  bool pageSeen = false;
  for (int i = 0; i < argc; ++i) {
    const char* arg = argv[i];
    // Help does not stop parsing: a later bad argument still fails, but a missing page does not.
    if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
      options.help = true;
      continue;
    }
    if (std::strcmp(arg, "--objects") == 0) {
      options.objects = true;
      continue;
    }
    // A lone "-" does not count as an option and is taken as the page, like any word not starting
    // with '-'.
    if (arg[0] == '-' && arg[1] != '\0') {
      static const char* const valued[] = {"--plugins", "--minor", "--chunk", "--rate",
                                           "--java",    "--log",   "--script"};
      bool known = false;
      for (const char* name : valued) known = known || std::strcmp(arg, name) == 0;
      if (!known) {
        error = std::string("unknown option ") + arg;
        return false;
      }
      // An option given as the last argument has no value to take.
      if (i + 1 >= argc) {
        error = std::string(arg) + " needs a value";
        return false;
      }
      // The next argument is taken whatever it looks like: "--log --objects" names a log file
      // "--objects".
      const char* value = argv[++i];
      // A rate of 0 is allowed (no pacing), but a chunk must be at least 1 byte; "--minor 256" is
      // refused.
      static const NumberOption numbers[] = {
          {"--minor", 0, 255}, {"--chunk", 1, 0x7FFFFFFF}, {"--rate", 0, 0x7FFFFFFF}};
      // number is used only by the three numeric options, each of which has passed the check above
      // before it reads it.
      long number = 0;
      for (const NumberOption& n : numbers) {
        if (std::strcmp(arg, n.name) == 0 && !parseNumber(value, n.low, n.high, number)) {
          error = std::string(arg) + " takes a whole number from " + std::to_string(n.low) +
                  " to " + std::to_string(n.high) + ", not '" + value + "'";
          return false;
        }
      }
      // The modes are listed in HostOptions' JavaMode order; a word other than the three leaves
      // the default and fails.
      if (std::strcmp(arg, "--java") == 0) {
        static const struct {
          const char* name;
          JavaMode mode;
        } modes[] = {{"on", JavaMode::On}, {"off", JavaMode::Off}, {"empty", JavaMode::Empty}};
        bool matched = false;
        for (const auto& m : modes) {
          if (std::strcmp(value, m.name) != 0) continue;
          options.java = m.mode;
          matched = true;
        }
        if (!matched) {
          error = std::string("--java takes on, off or empty, not '") + value + "'";
          return false;
        }
      }
      if (std::strcmp(arg, "--plugins") == 0) options.pluginsDir = value;
      if (std::strcmp(arg, "--minor") == 0) options.browserMinor = static_cast<int>(number);
      if (std::strcmp(arg, "--chunk") == 0) options.chunk = static_cast<std::int32_t>(number);
      if (std::strcmp(arg, "--rate") == 0) options.rate = static_cast<std::int32_t>(number);
      if (std::strcmp(arg, "--log") == 0) options.logFile = value;
      if (std::strcmp(arg, "--script") == 0) options.scriptFile = value;
      // This runs after the value is stored, so an empty --plugins, --log or --script fails with
      // options partly filled; empty numbers and Java modes have already failed above with their
      // own messages.
      if (*value == '\0') {
        error = std::string(arg) + " needs a value";
        return false;
      }
      continue;
    }
    // Only one argument may be the page; a second fails.
    if (pageSeen) {
      error = std::string("only one page, not also '") + arg + "'";
      return false;
    }
    options.page = arg;
    pageSeen = true;
  }
  // Help alone, with no page, is accepted.
  if (!pageSeen && !options.help) {
    error = "no page given";
    return false;
  }
  return true;
}

}  // namespace lmr
