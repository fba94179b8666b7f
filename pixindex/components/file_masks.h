// Masks of the file list: patterns separated by ";", searched in turn.
#pragma once

#include <string>
#include <vector>

namespace components {

// "*.gif;*.jpg" gives "*.gif" and "*.jpg"; blanks around a pattern and
// empty patterns are dropped.
std::vector<std::string> SplitMask(const std::string& mask);

// The entries of the folder list for a folder path: the root ("D:\"), then
// each folder on the way down ("PIX", "OLD"), as the list shows them above
// the sub-folders. "D:\PIX\OLD" gives {"D:\", "PIX", "OLD"}.
std::vector<std::string> PathEntries(const std::string& folderPath);

// The path of the folder list's entry `index` of PathEntries(folderPath):
// 0 gives "D:\", 1 "D:\PIX".
std::string PathOfEntry(const std::string& folderPath, size_t index);

// The program's title from its file name: the name without folder and
// extension, every letter after the first in lower case (PXM97.EXE gives
// Pxm97).
std::string TitleFromProgramPath(const std::string& programPath);

}  // namespace components
