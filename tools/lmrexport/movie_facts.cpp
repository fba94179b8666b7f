/*
 * Reads a movie file into memory and loads it into a MovieStage to gather its facts: header values
 * and why loading stopped. ByteStream lets the loader read the same bytes the caller keeps for
 * playing.
 */
#include "tools/lmrexport/movie_facts.h"

#include <filesystem>
#include <fstream>
#include <streambuf>
#include <system_error>

#include "player/engine/movie.h"
#include "player/host/movie_stage.h"

namespace lmr::lmrexport {

namespace {

// Reads bytes in memory as a stream, for lmr2png's loading.
class ByteStream : public std::streambuf {
 public:
  // The stream reads the vector in place, so the bytes must outlive it.
  explicit ByteStream(std::vector<uint8_t>& bytes) {
    char* begin = reinterpret_cast<char*>(bytes.data());
    setg(begin, begin, begin + bytes.size());
  }
};

// Why the movie is no movie or ends early; empty for a whole movie.
std::string describeProblem(const lmr2png::LoadOutcome& load, const MovieStage& stage) {
  switch (load.state) {
    case lmr2png::LoadState::MovieEnded: return "";
    case lmr2png::LoadState::DataEnded:
      // All the declared bytes arrived and the data still ended, so a tag reaches past the end.
      if (load.bytesReceived >= load.fileLength) return "a tag runs past the declared end of the file";
      return "the file ends after " + std::to_string(load.bytesReceived) + " of its declared " +
             std::to_string(load.fileLength) + " bytes";
    default: return lmr2png::describeOutcome(load, stage, 0);
  }
}

}  // namespace

bool readMovie(const std::string& path, std::vector<uint8_t>& bytes, MovieFacts& facts, std::string& error) {
  namespace fs = std::filesystem;
  // The facts are reset first, so a failed read leaves them empty.
  facts = MovieFacts{};
  std::error_code code;
  if (fs::is_directory(path, code)) {
    error = "cannot read the file: it is a folder";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read the file";
    return false;
  }
  const uintmax_t size = fs::file_size(path, code);
  // A size that cannot be read is recorded as 0, and up to MaxMovieBytes is tried.
  facts.fileBytes = code ? 0 : static_cast<int64_t>(size);
  // Bytes past what a movie may declare are dropped by the movie anyway.
  const size_t wanted = code || size > static_cast<uintmax_t>(MaxMovieBytes) ? MaxMovieBytes : size;
  bytes.resize(wanted);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(wanted));
  // Only bad() fails here; a shorter file just sets eof and fail, and the vector is trimmed to
  // what was read.
  if (in.bad()) {
    error = "cannot read the file";
    return false;
  }
  bytes.resize(static_cast<size_t>(in.gcount()));

  ByteStream buffer(bytes);
  std::istream stream(&buffer);
  MovieStage stage;
  facts.load = lmr2png::loadMovie(stage, stream, INT32_MAX - 1);
  const Movie& movie = stage.movie;
  facts.problem = describeProblem(facts.load, stage);
  facts.version = movie.version;
  facts.frameRect = movie.frameRect;
  facts.rate = static_cast<uint32_t>(movie.frameRate) >> 8;
  facts.frameMillis = movie.frameMillis;
  facts.declaredFrames = movie.frameCount;
  return true;
}

}  // namespace lmr::lmrexport
