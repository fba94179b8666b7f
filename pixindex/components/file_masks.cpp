/*
 * Splits file-list masks into patterns and derives folder-list entries and the program's title
 * from paths. PathEntries cuts a folder path at backslashes, and the root keeps its own backslash.
 * PathOfEntry rebuilds a path by joining those entries up to an index, and an index past the end
 * stops at the last entry.
 */
#include "pixindex/components/file_masks.h"

#include <cctype>

namespace components {

std::vector<std::string> SplitMask(const std::string& mask) {
  std::vector<std::string> patterns;
  size_t start = 0;
  // Using <= also visits the piece after a final ';'. An empty mask yields one empty piece, which
  // is dropped below.
  while (start <= mask.size()) {
    size_t end = mask.find(';', start);
    if (end == std::string::npos) end = mask.size();
    std::string pattern = mask.substr(start, end - start);
    const size_t first = pattern.find_first_not_of(' ');
    const size_t last = pattern.find_last_not_of(' ');
    if (first != std::string::npos) patterns.push_back(pattern.substr(first, last - first + 1));
    start = end + 1;
  }
  return patterns;
}

std::vector<std::string> PathEntries(const std::string& folderPath) {
  std::vector<std::string> entries;
  size_t rootEnd = folderPath.find('\\');
  // A path with no backslash, even an empty one, is returned as a single entry as it stands.
  if (rootEnd == std::string::npos) return {folderPath};
  entries.push_back(folderPath.substr(0, rootEnd + 1));
  size_t start = rootEnd + 1;
  while (start < folderPath.size()) {
    size_t end = folderPath.find('\\', start);
    if (end == std::string::npos) end = folderPath.size();
    // Doubled or trailing backslashes give empty pieces, which are skipped.
    if (end > start) entries.push_back(folderPath.substr(start, end - start));
    start = end + 1;
  }
  return entries;
}

std::string PathOfEntry(const std::string& folderPath, size_t index) {
  const std::vector<std::string> entries = PathEntries(folderPath);
  if (entries.empty()) return folderPath;
  std::string path = entries[0];
  for (size_t i = 1; i <= index && i < entries.size(); ++i) {
    // The root already ends in a backslash, so none is added after it.
    if (path.back() != '\\') path += '\\';
    path += entries[i];
  }
  return path;
}

std::string TitleFromProgramPath(const std::string& programPath) {
  const size_t slash = programPath.find_last_of("\\/");
  std::string name = slash == std::string::npos ? programPath : programPath.substr(slash + 1);
  const size_t dot = name.rfind('.');
  // Only the file name is searched, so a dot in a folder is ignored. Requiring dot > 0 keeps a
  // name whose only dot is its first character whole.
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  for (size_t i = 1; i < name.size(); ++i) name[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[i])));
  return name;
}

}  // namespace components
