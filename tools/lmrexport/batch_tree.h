// The files of a batch: every regular file under the tree, in the order of
// their paths, each with the name its outputs take, and the part of them
// one shard works on. Only names are read here, so every shard of a run
// sees the same list and names outputs the same way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/lmrexport/movie_export.h"

namespace lmr::lmrexport {

struct TreeFile {
  std::string relative;  // from the tree, '/' between names
  // The outputs' path from the output folder without their endings: the
  // movie's path without ".lmr" ("a/intro.lmr" -> "a/intro"), or with its
  // whole name where that would give two files of a folder the same name.
  std::string outputBase;
};

// Lists the tree (symbolic links to folders are not followed, and
// `skip`, the output folder, is left out when it lies inside). Folders
// that cannot be read are named in `problems` and the walk goes on. False
// when the tree itself is no folder.
bool listTree(const std::string& tree, const std::string& skip, std::vector<TreeFile>& files,
              std::vector<std::string>& problems, std::string& error);

// Files [first, second) of shard K of N (1 <= K <= N): N runs of the list
// in order, as nearly the same length as can be.
std::pair<size_t, size_t> shardRange(size_t count, int32_t shard, int32_t shards);

enum class FileKind {
  Movie,       // starts with "LMV"
  NamedMovie,  // named .lmr but does not start with "LMV": reported as no movie
  Unreadable,  // cannot be opened: reported, it might be a movie
  Other,       // not a movie; left alone
};
FileKind classifyFile(const std::string& path);

// An output's path from the output folder: the base with the format's
// ending ("a/intro.mp4", the poster "a/intro.png", pictures "a/intro.frames").
std::string outputPathFor(const std::string& outputBase, OutputFormat format);

}  // namespace lmr::lmrexport
