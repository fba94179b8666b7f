// The command line of lmrexport: one movie into one output, or a batch
// over a folder tree into many.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/lmrexport/movie_export.h"
#include "tools/lmrexport/png_sinks.h"

namespace lmr::lmrexport {

// A batch gives each movie this long (wall clock) unless told otherwise.
constexpr int32_t DefaultBatchTimeoutSeconds = 600;

struct Options {
  std::string moviePath;   // one movie
  std::string batchTree;   // --batch TREE
  std::string outputPath;  // -o: the output file, or the batch's output folder
  OutputFormat format = OutputFormat::Mp4;  // one movie's output
  std::vector<OutputFormat> formats;        // a batch's outputs per movie
  int32_t jobs = 0;                         // 0: one per core
  int32_t shard = 1;                        // --shard K/N: this is part K of N
  int32_t shards = 1;
  int32_t timeoutSeconds = 0;  // per movie; 0: none
  ExportSettings settings;
  bool quiet = false;
  bool help = false;

  bool batch() const { return !batchTree.empty(); }
};

extern const char* const HelpText;
extern const char* const UsageLine;

// Fills `out` from the arguments (program name not included). False with a
// one-line reason in `error` when they are not a valid command.
bool parseArguments(const std::vector<std::string>& args, Options& out, std::string& error);

}  // namespace lmr::lmrexport
