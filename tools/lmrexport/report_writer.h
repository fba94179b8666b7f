// A batch's report: report.csv (a header line, then a line per movie,
// with a path and a size column for each output format) and report.json
// (one JSON object a line), both in the order of the movies' paths.
#pragma once

#include <string>
#include <vector>

#include "tools/lmrexport/movie_record.h"

namespace lmr::lmrexport {

std::string csvHeader(const std::vector<std::string>& formats);
// The columns of the header, the outputs' in the order of `formats`.
std::string csvLine(const MovieRecord& record, const std::vector<std::string>& formats);
std::string jsonLine(const MovieRecord& record);

// Writes both files (each under a temporary name until complete); the CSV
// without its header when `header` is false. False with a reason.
bool writeReport(const std::string& csvPath, const std::string& jsonPath, const std::vector<MovieRecord>& records,
                 const std::vector<std::string>& formats, bool header, std::string& error);

}  // namespace lmr::lmrexport
