// The movies the tests play from files: the fuzz corpus's movie inputs
// (their control bytes taken off) and the compiled sample movies (where
// the build names their folder, LMR_SAMPLES_DIR), each in name order.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace lmr::test {

struct MovieFile {
  std::string name;
  std::vector<uint8_t> bytes;
  // A corpus input's second control byte: the row order in bit 4 and the
  // view in bits 5 to 7 (fuzz/fuzz_movie.cpp); 0 for a sample.
  uint8_t control = 0;
};

// The fuzz corpus's inputs start with these control bytes.
constexpr size_t FuzzControlBytes = 8;

inline std::vector<uint8_t> ReadMovieFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::vector<std::filesystem::path> FilesIn(const std::filesystem::path& folder, const std::string& extension) {
  std::vector<std::filesystem::path> files;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
    if (entry.path().extension() == extension) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

inline std::vector<MovieFile> CorpusMovieFiles() {
  std::vector<MovieFile> movies;
  for (const auto& path : FilesIn(std::filesystem::path(LMR_SOURCE_DIR) / "fuzz/corpus/movie", ".bin")) {
    std::vector<uint8_t> input = ReadMovieFile(path);
    if (input.size() <= FuzzControlBytes) continue;
    const uint8_t control = input[1];
    input.erase(input.begin(), input.begin() + FuzzControlBytes);
    movies.push_back(MovieFile{path.filename().string(), std::move(input), control});
  }
  return movies;
}

inline std::vector<MovieFile> SampleMovieFiles() {
  std::vector<MovieFile> movies;
#ifdef LMR_SAMPLES_DIR
  for (const auto& path : FilesIn(LMR_SAMPLES_DIR, ".lmr")) {
    movies.push_back(MovieFile{path.filename().string(), ReadMovieFile(path), 0});
  }
#endif
  return movies;
}

}  // namespace lmr::test
