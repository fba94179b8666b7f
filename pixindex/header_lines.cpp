/*
 * Splits the header file's bytes into lines at CR, LF or CR LF, and cuts each line to
 * HeaderLineLimit.
 */
#include "pixindex/header_lines.h"

#include <algorithm>

namespace pixmoor {

std::vector<std::string> SplitHeaderLines(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find_first_of("\r\n", start);
    if (end == std::string::npos) end = bytes.size();
    lines.push_back(bytes.substr(start, std::min(end - start, HeaderLineLimit)));
    // A CR followed by LF is one break, not a break and then an empty line.
    if (end < bytes.size() && bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n') ++end;
    start = end + 1;
  }
  return lines;
}

}  // namespace pixmoor
