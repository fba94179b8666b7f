/*
 * Shortens a folder path for a label of limited width, one step per round: the middle folders give
 * way to "...\" one at a time, then the drive goes, then what is left of the middle. The caller's
 * width function decides when the text fits. The last name is never cut, so the result can still
 * be wider than maxWidth.
 */
#include "pixindex/display_path.h"

namespace pixmoor {

namespace {

// Cuts the first folder from the middle part: \A\B\ gives \...\B\, and
// \...\B\ gives \...\ (the "...\" of an earlier cut is not a folder).
std::string CutFirstFolder(std::string middle) {
  // A middle of only the root backslash would come back unchanged from the steps below, and the
  // loop would never end.
  if (middle == "\\") return "";
  const bool rooted = !middle.empty() && middle[0] == '\\';
  if (rooted) middle.erase(0, 1);
  if (middle.compare(0, 4, "...\\") == 0) middle.erase(0, 4);
  const size_t slash = middle.find('\\');
  middle = slash == std::string::npos ? "" : "...\\" + middle.substr(slash + 1);
  return rooted ? "\\" + middle : middle;
}

}  // namespace

std::string ShortenedPath(const std::string& path, int maxWidth, const TextWidth& widthOf) {
  std::string drive = path.size() >= 2 && path[1] == ':' ? path.substr(0, 2) : "";
  const std::string rest = path.substr(drive.size());
  const size_t lastSlash = rest.rfind('\\');
  std::string middle = lastSlash == std::string::npos ? "" : rest.substr(0, lastSlash + 1);
  const std::string name = lastSlash == std::string::npos ? rest : rest.substr(lastSlash + 1);
  std::string text = drive + middle + name;
  while (widthOf(text) > maxWidth && (!drive.empty() || !middle.empty())) {
    if (middle == "\\...\\") {
      drive.clear();
      middle = "...\\";
    } else if (!middle.empty()) {
      middle = CutFirstFolder(middle);
    } else {
      drive.clear();
    }
    text = drive + middle + name;
  }
  return text;
}

}  // namespace pixmoor
