// One movie's line in a batch's report, and its text form: what a child
// process sends back to the batch, and what the batch keeps beside the
// outputs so that a resumed run reports a kept movie as it was exported.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/lmrexport/movie_export.h"

namespace lmr::lmrexport {

struct OutputRecord {
  std::string format;  // "mp4", "poster", ...
  std::string path;    // relative to the batch's output folder, '/' between names
  int64_t bytes = -1;  // -1: not written (a folder of pictures: all its files)
};

struct MovieRecord {
  std::string path;  // relative to the tree, '/' between names
  int64_t bytes = 0;
  int32_t version = -1;  // -1 and the rest 0: the header never came
  int32_t width = 0;     // the frame in pixels, at 20 movie units a pixel
  int32_t height = 0;
  std::string rate;  // frames per second as a decimal ("18", "12.5")
  int32_t framesDeclared = 0;
  int32_t framesPlayed = 0;  // pictures in one pass
  std::string status;        // StatusWritten, ...
  std::string ending;        // how the pass ended; empty when nothing played
  std::vector<OutputRecord> outputs;
  std::string error;  // errors and warnings, "; " between them
  std::string note;   // worth knowing, no fault: the pass was cut at the cap
  double seconds = 0;
};

// The status words; each is an exit status of the one-movie command, or a
// failure of the process exporting it.
extern const char* const StatusWritten;     // 0
extern const char* const StatusEndedEarly;  // 3
extern const char* const StatusNotAMovie;   // 1
extern const char* const StatusCannotWrite; // 4
extern const char* const StatusFailed;      // the process crashed or was ended

const char* statusWord(int exitStatus);
const char* endingWord(PassEnding ending, bool timedOut);
// 18, 12.5, 29.97265625: an 8.8 rate exactly.
std::string rateText(uint32_t rate);

// Fills a record's movie facts, status, ending and error from an export.
void describeExport(const ExportResult& result, MovieRecord& record);

// Lines of NAME<tab>VALUE; outputs as "output<tab>FORMAT<tab>PATH<tab>BYTES".
// Tabs, line ends and backslashes in values are escaped.
std::string serializeRecord(const MovieRecord& record);
bool parseRecord(const std::string& text, MovieRecord& record);

}  // namespace lmr::lmrexport
