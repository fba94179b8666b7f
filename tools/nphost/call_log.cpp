/*
 * Formats and writes the lines of a call log. quoted escapes text for the log, and callLine joins
 * a name with its arguments and, optionally, " -> " and a result. menuItemArgument renders one
 * menu item as an argument. writeLine appends a line to the log's file and flushes it.
 */
#include "tools/nphost/call_log.h"

namespace lmr {

std::string quoted(const char* text) {
  // A null pointer gives bare null, which differs from the quoted empty string "".
  if (text == nullptr) return "null";
  return quoted(std::string(text));
}

// Quotes, backslashes, \n, \r and \t get short escapes. Other control bytes and 0x7F become \x
// with two uppercase hex digits, so byte 1 gives \x01. Bytes from 0x80 up pass unchanged.
std::string quoted(const std::string& text) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out = "\"";
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (byte < 0x20 || byte == 0x7F) {
          out += "\\x";
          out += hex[byte >> 4];
          out += hex[byte & 15];
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

std::string callLine(const std::string& name, const std::vector<std::string>& arguments) {
  std::string line = name;
  for (const std::string& argument : arguments) line += " " + argument;
  return line;
}

std::string callLine(const std::string& name, const std::vector<std::string>& arguments,
                     const std::string& result) {
  return callLine(name, arguments) + " -> " + result;
}

void writeLine(CallLog& log, const std::string& line) {
  // With no file, the line is dropped.
  if (log.file == nullptr) return;
  std::fputs((line + "\n").c_str(), log.file);
  // Flushed per line, so each call reaches the file as it is logged.
  std::fflush(log.file);
}

std::string menuItemArgument(MenuItemKind kind, unsigned id, const std::string& text, bool greyed,
                             bool checked) {
  // A separator ignores the other fields. A submenu shows "submenu" in place of its id. For
  // example, id 7 with text Open and checked set gives 7 "Open" checked.
  if (kind == MenuItemKind::Separator) return "separator";
  std::string item = kind == MenuItemKind::Submenu ? "submenu" : std::to_string(id);
  item += " " + quoted(text);
  if (greyed) item += " greyed";
  if (checked) item += " checked";
  return item;
}

}  // namespace lmr
