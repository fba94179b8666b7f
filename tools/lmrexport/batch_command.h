// lmrexport --batch: every movie of a folder tree exported into the same
// tree shape under the output folder, a process per movie, a report of
// them all, resumable and split into shards.
#pragma once

#include <ostream>

#include "tools/lmrexport/options.h"

namespace lmr::lmrexport {

// Extra time a batch gives a movie past its time limit to stop by itself
// before its process is ended.
constexpr int32_t KillGraceSeconds = 60;

int runBatch(const Options& options, std::ostream& out, std::ostream& err);

}  // namespace lmr::lmrexport
