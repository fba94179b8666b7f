/*
 * Parses a script into commands, one line at a time, stopping at the first bad line. Each line's
 * first word picks a row of Syntaxes. Its pattern is then walked letter by letter, and each letter
 * consumes the next word, the number list or the rest of the line into one ScriptCommand. Number
 * letters are checked against Ranges, and entry and call words against the Named tables, which
 * also serve the reverse lookups by value. Embed numbers are checked in a separate pass once the
 * page's embed count is known.
 */
#include "tools/nphost/script_parser.h"

#include <cerrno>
#include <cstdlib>

namespace lmr {
namespace {

// Argument kinds, one letter each in a command's pattern:
//   n embed number, m milliseconds, x y a client point, w h a size,
//   c a menu command, f a file name (the rest of the line),
//   j a Java method name, a whole numbers to the end of the line,
//   e a plug-in entry's name, k a browser call's name.
struct Syntax {
  const char* name;
  ScriptOp op;
  const char* pattern;
  const char* usage;
};

// A pattern's letters are in the order its arguments appear on the line.
const Syntax Syntaxes[] = {
    {"wait", ScriptOp::Wait, "m", "wait MS"},
    {"at", ScriptOp::At, "t", "at MS"},
    {"loaded", ScriptOp::Loaded, "n", "loaded N"},
    {"move", ScriptOp::Move, "nxy", "move N X Y"},
    {"down", ScriptOp::Down, "nxy", "down N X Y"},
    {"up", ScriptOp::Up, "nxy", "up N X Y"},
    {"click", ScriptOp::Click, "nxy", "click N X Y"},
    {"hold", ScriptOp::Hold, "nxymf", "hold N X Y MS FILE.bmp"},
    {"rclick", ScriptOp::RClick, "nxyc", "rclick N X Y CHOICE"},
    {"shot", ScriptOp::Shot, "nf", "shot N FILE.bmp"},
    {"shotpage", ScriptOp::ShotPage, "f", "shotpage FILE.bmp"},
    {"print", ScriptOp::Print, "nwhf", "print N W H FILE.bmp"},
    {"resize", ScriptOp::Resize, "nwh", "resize N W H"},
    {"nowindow", ScriptOp::NoWindow, "n", "nowindow N"},
    {"stream", ScriptOp::Stream, "nf", "stream N FILE"},
    {"destroy", ScriptOp::Destroy, "n", "destroy N"},
    {"create", ScriptOp::Create, "n", "create N"},
    {"objects", ScriptOp::Objects, "", "objects"},
    {"js", ScriptOp::Js, "nja", "js N METHOD [INT ...]"},
    {"nullcall", ScriptOp::NullCall, "ne", "nullcall N ENTRY"},
    {"destroyin", ScriptOp::DestroyIn, "nk", "destroyin N CALL"},
    {"shutdown", ScriptOp::Shutdown, "n", "shutdown N"},
    {"quit", ScriptOp::Quit, "", "quit"},
};

// A word of a script and what it stands for.
template <typename Value>
struct Named {
  const char* name;
  Value value;
};

const Named<PluginEntry> EntryNames[] = {
    {"NPP_New", PluginEntry::New},
    {"NPP_Destroy", PluginEntry::Destroy},
    {"NPP_SetWindow", PluginEntry::SetWindow},
    {"NPP_NewStream", PluginEntry::NewStream},
    {"NPP_DestroyStream", PluginEntry::DestroyStream},
    {"NPP_StreamAsFile", PluginEntry::StreamAsFile},
    {"NPP_WriteReady", PluginEntry::WriteReady},
    {"NPP_Write", PluginEntry::Write},
    {"NPP_Print", PluginEntry::Print},
    {"NPP_URLNotify", PluginEntry::UrlNotify},
    {"NPP_GetValue", PluginEntry::GetValue},
    {"NPP_SetValue", PluginEntry::SetValue},
    {"all", PluginEntry::All},
};

const Named<ScriptingCall> CallNames[] = {
    {"NPN_GetURL", ScriptingCall::GetUrl},
    {"js", ScriptingCall::PageFunction},
};

// Compares whole words, case-sensitively; the first row that matches gives the value.
template <typename Value, std::size_t Count>
bool lookUp(const Named<Value> (&names)[Count], const std::string& word, Value& value) {
  for (const Named<Value>& n : names) {
    if (word != n.name) continue;
    value = n.value;
    return true;
  }
  return false;
}

struct Range {
  char kind;
  long low;
  long high;
  const char* what;
};

// Embeds and sizes are as large as a page window may hold; a wait is at
// most ten minutes so a typo cannot hang a test run for days, and a point
// of the script's own time at most a day from its start.
const Range Ranges[] = {
    {'n', 0, 9999, "an embed number from 0 to 9999"},
    {'m', 0, 600000, "milliseconds from 0 to 600000"},
    {'t', 0, 86400000, "milliseconds from 0 to 86400000"},
    {'x', -32768, 32767, "a coordinate from -32768 to 32767"},
    {'y', -32768, 32767, "a coordinate from -32768 to 32767"},
    {'w', 1, 4096, "a size from 1 to 4096"},
    {'h', 1, 4096, "a size from 1 to 4096"},
    {'c', 0, 65535, "a menu command from 0 to 65535"},
};

// '\r' counts as blank, so lines ending in CRLF parse like LF lines.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// A Java identifier of ASCII letters, digits, '_' and '$', not starting
// with a digit.
bool isJavaName(const std::string& word) {
  if (word.empty() || (word[0] >= '0' && word[0] <= '9')) return false;
  for (char c : word) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!letter && !(c >= '0' && c <= '9') && c != '_' && c != '$') return false;
  }
  return true;
}

std::size_t skipBlanks(const std::string& line, std::size_t at) {
  while (at < line.size() && isBlank(line[at])) ++at;
  return at;
}

// At the end of the line this gives an empty word, which callers treat as a missing argument.
std::string nextWord(const std::string& line, std::size_t& at) {
  at = skipBlanks(line, at);
  const std::size_t start = at;
  while (at < line.size() && !isBlank(line[at])) ++at;
  return line.substr(start, at - start);
}

// Only digits with an optional leading '-' pass: "+5" and "-" fail and "007" gives 7; errno
// catches values beyond long where long is 32 bits.
bool parseWhole(const std::string& word, long low, long high, long& value) {
  if (word.empty() || word.size() > 12) return false;
  const std::size_t digits = word[0] == '-' ? 1 : 0;
  if (digits == word.size()) return false;
  for (std::size_t i = digits; i < word.size(); ++i) {
    if (word[i] < '0' || word[i] > '9') return false;
  }
  errno = 0;
  const long parsed = std::strtol(word.c_str(), nullptr, 10);
  if (errno != 0 || parsed < low || parsed > high) return false;
  value = parsed;
  return true;
}

std::string trimmedEnd(const std::string& text) {
  std::size_t end = text.size();
  while (end > 0 && isBlank(text[end - 1])) --end;
  return text.substr(0, end);
}

bool parseLine(const std::string& line, int number, std::vector<ScriptCommand>& commands,
               std::string& error) {
  const std::string prefix = "line " + std::to_string(number) + ": ";
  std::size_t at = 0;
  const std::string name = nextWord(line, at);
  // '#' counts only as the first character of the first word: "wait 5 #x" fails on the unexpected
  // '#x'.
  if (name.empty() || name[0] == '#') return true;
  const Syntax* syntax = nullptr;
  for (const Syntax& s : Syntaxes) {
    if (name == s.name) syntax = &s;
  }
  if (syntax == nullptr) {
    error = prefix + "unknown command '" + name + "'";
    return false;
  }
  ScriptCommand command;
  command.op = syntax->op;
  command.line = number;
  for (const char* kind = syntax->pattern; *kind != '\0'; ++kind) {
    if (*kind == 'j') {
      command.method = nextWord(line, at);
      if (command.method.empty()) {
        error = prefix + "too few arguments; usage: " + syntax->usage;
        return false;
      }
      if (!isJavaName(command.method)) {
        error = prefix + "'" + command.method + "' is not a Java method name; usage: " + syntax->usage;
        return false;
      }
      continue;
    }
    if (*kind == 'a') {
      // Reads words up to the end of the line, so none is required and the extra-word check below
      // always passes; "js 0 f 1 2" gives arguments {1, 2}, and a ninth number fails.
      for (std::string word = nextWord(line, at); !word.empty(); word = nextWord(line, at)) {
        long value = 0;
        if (!parseWhole(word, -2147483647L - 1, 2147483647L, value)) {
          error = prefix + "'" + word + "' is not a whole number from -2147483648 to 2147483647; usage: " +
                  syntax->usage;
          return false;
        }
        if (command.arguments.size() == MaxScriptArguments) {
          error = prefix + "more than " + std::to_string(MaxScriptArguments) + " arguments";
          return false;
        }
        command.arguments.push_back(static_cast<int>(value));
      }
      continue;
    }
    if (*kind == 'e' || *kind == 'k') {
      const std::string word = nextWord(line, at);
      if (word.empty()) {
        error = prefix + "too few arguments; usage: " + syntax->usage;
        return false;
      }
      const bool known =
          *kind == 'e' ? lookUp(EntryNames, word, command.entry) : lookUp(CallNames, word, command.call);
      if (!known) {
        const char* what = *kind == 'e' ? "a plug-in entry" : "a call that may run script";
        error = prefix + "'" + word + "' is not " + what + "; usage: " + syntax->usage;
        return false;
      }
      continue;
    }
    if (*kind == 'f') {
      // The file name runs from the first non-blank to the last one: "shot 0  my pic.bmp\r" gives
      // "my pic.bmp".
      command.file = trimmedEnd(line.substr(skipBlanks(line, at)));
      at = line.size();
      if (command.file.empty()) {
        error = prefix + "missing file name; usage: " + syntax->usage;
        return false;
      }
      continue;
    }
    // Every other pattern letter has a row in Ranges, which gives its bounds and wording.
    const std::string word = nextWord(line, at);
    const Range* range = nullptr;
    for (const Range& r : Ranges) {
      if (r.kind == *kind) range = &r;
    }
    long value = 0;
    if (word.empty()) {
      error = prefix + "too few arguments; usage: " + syntax->usage;
      return false;
    }
    if (!parseWhole(word, range->low, range->high, value)) {
      error = prefix + "'" + word + "' is not " + range->what + "; usage: " + syntax->usage;
      return false;
    }
    const int v = static_cast<int>(value);
    // Width and height share x and y, so "print 0 320 240 a.bmp" sets x 320 and y 240;
    // milliseconds, script time and menu commands go to value.
    switch (*kind) {
      case 'n': command.embed = v; break;
      case 'x': case 'w': command.x = v; break;
      case 'y': case 'h': command.y = v; break;
      default: command.value = v; break;
    }
  }
  const std::string extra = nextWord(line, at);
  if (!extra.empty()) {
    error = prefix + "unexpected '" + extra + "'; usage: " + syntax->usage;
    return false;
  }
  commands.push_back(command);
  return true;
}

}  // namespace

bool parseScript(const std::string& text, std::vector<ScriptCommand>& commands,
                 std::string& error) {
  commands.clear();
  int number = 0;
  std::size_t start = 0;
  // Using <= gives text ending in '\n' a final empty line, which is skipped, and empty text one
  // blank line; the count is 1-based and includes blank and comment lines.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    ++number;
    const std::string line = text.substr(start, end - start);
    // A line holding a zero byte is refused as a whole, before its words are read.
    if (line.find('\0') != std::string::npos) {
      error = "line " + std::to_string(number) + ": a zero byte";
      return false;
    }
    if (!parseLine(line, number, commands, error)) return false;
    start = end + 1;
  }
  return true;
}

bool checkScriptEmbeds(const std::vector<ScriptCommand>& commands, int embedCount,
                       std::string& error) {
  for (const ScriptCommand& command : commands) {
    // A command without an embed keeps NoEmbed (-1), which passes; parsing already keeps embed
    // numbers from 0, so only the upper end is checked.
    if (command.embed >= embedCount) {
      error = "line " + std::to_string(command.line) + ": the page has " +
              std::to_string(embedCount) + " embed(s), no embed " + std::to_string(command.embed);
      return false;
    }
  }
  return true;
}

// Gives "?" for a value not in the table.
const char* pluginEntryName(PluginEntry entry) {
  for (const Named<PluginEntry>& e : EntryNames) {
    if (e.value == entry) return e.name;
  }
  return "?";
}

const char* scriptOpName(ScriptOp op) {
  for (const Syntax& s : Syntaxes) {
    if (s.op == op) return s.name;
  }
  return "?";
}

}  // namespace lmr
