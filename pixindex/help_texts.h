// The fixed texts of the About window, in English and German (Windows-1252
// bytes).
#pragma once

#include <string>
#include <vector>

namespace pixmoor {

std::vector<std::string> AboutTextEnglish();
std::vector<std::string> AboutTextGerman();

}  // namespace pixmoor
