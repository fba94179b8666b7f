// The exit statuses of lmrexport, for one movie and for a batch.
#pragma once

namespace lmr::lmrexport {

constexpr int ExitWritten = 0;     // every output written in full
constexpr int ExitNotAMovie = 1;   // nothing written: the file cannot be read or is no movie
constexpr int ExitUsage = 2;       // nothing written: the command line is wrong
constexpr int ExitEndedEarly = 3;  // written, but the movie ended early; what played is kept
constexpr int ExitCannotWrite = 4; // an output (or the batch's report) cannot be written

}  // namespace lmr::lmrexport
