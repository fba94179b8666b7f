// The folder display path: a folder's full path shortened, one step at a
// time, until it fits the folder label. D:\PPIX\ARCHIVE\SHOWPIX becomes
// D:\...\ARCHIVE\SHOWPIX, D:\...\SHOWPIX, ...\SHOWPIX and SHOWPIX.
#pragma once

#include <functional>
#include <string>

namespace pixmoor {

// The width of a text in the label's own units (pixels of its font).
using TextWidth = std::function<int(const std::string&)>;

std::string ShortenedPath(const std::string& path, int maxWidth, const TextWidth& widthOf);

}  // namespace pixmoor
