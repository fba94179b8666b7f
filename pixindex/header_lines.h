// The lines of the header file PXM97.INI, as the hidden memo holds them.
#pragma once

#include <string>
#include <vector>

namespace pixmoor {

// Longer lines are cut to this many characters; the rest of the line is
// dropped.
constexpr size_t HeaderLineLimit = 4096;

// Lines end at CR LF; a lone LF or CR ends a line too, so that no bare
// line break can reach the page, whose lines all end in CR LF. A break at
// the very end adds no empty line, and an empty file gives no lines.
std::vector<std::string> SplitHeaderLines(const std::string& bytes);

}  // namespace pixmoor
