/*
 * Lists every regular file under a tree by name alone, sorts their relative paths and gives each
 * one an output base, so every shard of a run gets the same list and the same names. listTree runs
 * walk, then the sort, then nameOutputs. shardRange cuts that sorted list into the runs that
 * shards work on. classifyFile opens one file and tells a movie by its first bytes, and
 * outputPathFor adds a format's ending to a base.
 */
#include "tools/lmrexport/batch_tree.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <system_error>

namespace lmr::lmrexport {

namespace fs = std::filesystem;

namespace {

// Named NAME.lmr, in any case, with a NAME.
bool namedMovie(const std::string& path) {
  // With no '/', rfind gives npos and npos + 1 wraps to 0, so a bare name is taken whole.
  const std::string name = path.substr(path.rfind('/') + 1);
  // A name of four characters or fewer has no NAME before the ending: "x.lmr" passes, ".lmr" does
  // not.
  if (name.size() <= 4) return false;
  std::string ending = name.substr(name.size() - 4);
  for (char& c : ending) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ending == ".lmr";
}

// `prefix` is the folder's path from the tree with a trailing '/' ("a/b/"). A folder that cannot
// be read adds a problem and is skipped, and the walk does not stop.
void walk(const fs::path& folder, const std::string& prefix, const fs::path& skip, std::vector<std::string>& files,
          std::vector<std::string>& problems) {
  std::error_code code;
  fs::directory_iterator it(folder, code);
  if (code) {
    problems.push_back("cannot read the folder " + folder.string() + ": " + code.message());
    return;
  }
  // If an increment fails, the iterator becomes the end and `code` is set, which the check after
  // the loop reports.
  for (; it != fs::directory_iterator(); it.increment(code)) {
    const fs::directory_entry& entry = *it;
    const std::string name = entry.path().filename().string();
    std::error_code typeCode;
    // is_symlink looks at the link itself and is_directory follows it, so links to folders are
    // skipped while links to files are listed. An entry whose type cannot be read matches no
    // branch and is left out.
    if (entry.is_symlink(typeCode) && entry.is_directory(typeCode)) continue;
    if (entry.is_directory(typeCode)) {
      // equivalent() matches the output folder however its path is spelled; if it fails it gives
      // false, and the folder is walked.
      if (!skip.empty() && fs::equivalent(entry.path(), skip, typeCode)) continue;
      walk(entry.path(), prefix + name + "/", skip, files, problems);
    } else if (entry.is_regular_file(typeCode)) {
      files.push_back(prefix + name);
    }
  }
  if (code) problems.push_back("cannot read all of the folder " + folder.string() + ": " + code.message());
}

// Gives every file of a folder its output base; names that would meet
// fall back to the whole file name, which no two files of a folder share.
void nameOutputs(std::vector<TreeFile>& files) {
  std::map<std::string, std::vector<size_t>> byBase;
  for (size_t i = 0; i < files.size(); ++i) {
    const std::string& path = files[i].relative;
    files[i].outputBase = namedMovie(path) ? path.substr(0, path.size() - 4) : path;
  }
  // Repeats because a fallback can meet another base. "x" and "x.lmr" both give "x", so "x.lmr"
  // falls back to "x.lmr" and then meets the base of "x.lmr.lmr", which falls back in the next
  // round. Each change sets a base to its unique relative path and never undoes it, so the loop
  // ends.
  for (bool clash = true; clash;) {
    clash = false;
    byBase.clear();
    for (size_t i = 0; i < files.size(); ++i) byBase[files[i].outputBase].push_back(i);
    for (const auto& [base, members] : byBase) {
      if (members.size() < 2) continue;
      for (size_t i : members) {
        if (files[i].outputBase != files[i].relative) {
          files[i].outputBase = files[i].relative;
          clash = true;
        }
      }
    }
  }
}

}  // namespace

bool listTree(const std::string& tree, const std::string& skip, std::vector<TreeFile>& files,
              std::vector<std::string>& problems, std::string& error) {
  std::error_code code;
  if (!fs::is_directory(tree, code)) {
    error = tree + " is not a folder";
    return false;
  }
  std::vector<std::string> paths;
  // A skip folder that does not exist is passed as an empty path, which skips nothing.
  walk(tree, "", fs::exists(skip, code) ? fs::path(skip) : fs::path(), paths, problems);
  std::sort(paths.begin(), paths.end());
  files.clear();
  for (std::string& path : paths) files.push_back(TreeFile{std::move(path), ""});
  nameOutputs(files);
  return true;
}

// Edge k is floor(count * k / shards), computed in 64 bits. With 10 files and 3 shards the edges
// are 0, 3, 6, 10, giving runs of 3, 3 and 4. Shard 1 starts at 0 and shard N ends at count.
std::pair<size_t, size_t> shardRange(size_t count, int32_t shard, int32_t shards) {
  const auto edge = [&](int64_t k) { return static_cast<size_t>(static_cast<uint64_t>(count) * k / shards); };
  return {edge(shard - 1), edge(shard)};
}

// The signature wins over the name: a file that starts with "LMV" is a movie whatever it is
// called. A file shorter than three bytes is judged by its name.
FileKind classifyFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return FileKind::Unreadable;
  char signature[3] = {};
  in.read(signature, 3);
  if (in.gcount() == 3 && signature[0] == 'L' && signature[1] == 'M' && signature[2] == 'V') return FileKind::Movie;
  return namedMovie(path) ? FileKind::NamedMovie : FileKind::Other;
}

std::string outputPathFor(const std::string& outputBase, OutputFormat format) {
  switch (format) {
    case OutputFormat::Mp4: return outputBase + ".mp4";
    case OutputFormat::Webm: return outputBase + ".webm";
    case OutputFormat::Gif: return outputBase + ".gif";
    case OutputFormat::Apng: return outputBase + ".apng";
    case OutputFormat::Poster: return outputBase + ".png";
    // PngSequence leaves the switch and gets the ".frames" folder ending below.
    case OutputFormat::PngSequence: break;
  }
  return outputBase + ".frames";
}

}  // namespace lmr::lmrexport
