// The renderer may change inside (for speed), never in what it draws. The
// fuzz corpus's movies and the compiled sample movies are played frame by
// frame, the way the player plays them (each frame renders the area that
// changed), into every offscreen format at every quality; the pixel bytes
// of all frames are folded into one digest per movie, format and quality
// and compared with the digests recorded in picture_digests/.
//
// A movie whose own bytes changed since the recording (a sample edited) is
// skipped with a note. To record anew after a change that is meant to alter
// pictures, run the test with LMR_RECORD_PICTURE_DIGESTS=1 in the
// environment: it then writes the files instead of comparing.
//
// Natively only: the Windows test programs run under Wine, which need not
// see the source tree's files, and Windows has no 2-bit offscreens.
#ifndef _WIN32
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "player/engine/movie.h"
#include "player/engine/tests/movie_files.h"
#include "player/engine/view_matrix.h"
#include "player/host/movie_stage.h"
#include "player/render/offscreen.h"
#include "player/render/raster_context.h"

namespace lmr::test {
namespace {

const std::string DigestFolder = std::string(LMR_SOURCE_DIR) + "/player/render/tests/picture_digests/";
// A movie that loops for ever is played this many frames.
constexpr int32_t MaxFrames = 48;

struct MovieCase {
  std::string name;
  std::vector<uint8_t> file;
  int32_t width;
  int32_t height;
  bool bottomUp;
  uint32_t view;  // 0 to 2: scale mode, fitted; 6 and 7: a zoom far past the frame
};

// low: whole pixels; high: anti-aliased, bitmaps unsmoothed in movies of
// several frames (lmr2png's default); best: smoothed bitmaps; best over
// content: as best, with partly covered pixels blended with the target,
// as after the host drew device text.
const char* const Qualities[] = {"low", "high", "best", "best-over-content"};

// At the fuzzer's canvas size, with the view and row order its control
// bytes choose.
std::vector<MovieCase> CorpusMovies() {
  std::vector<MovieCase> movies;
  for (MovieFile& m : CorpusMovieFiles()) {
    movies.push_back(MovieCase{m.name, std::move(m.bytes), 64, 48, (m.control & 0x10) != 0,
                               static_cast<uint32_t>(m.control >> 5)});
  }
  return movies;
}

std::vector<MovieCase> SampleMovies() {
  std::vector<MovieCase> movies;
  for (MovieFile& m : SampleMovieFiles()) movies.push_back(MovieCase{m.name, std::move(m.bytes), 160, 120, false, ScaleShowAll});
  return movies;
}

void ApplyView(MovieStage& stage, const MovieCase& movie, bool antialias) {
  if (movie.view < 6) {
    stage.viewWindow(movie.width, movie.height, antialias, movie.view < 3 ? movie.view : ScaleShowAll);
    return;
  }
  const Fixed zoom = movie.view == 6 ? 0x400000 : 0x7FFF0000;
  stage.list.applyView(Matrix{zoom, 0, 0, zoom, -(zoom >> 4), -(zoom >> 4)}, antialias);
}

// Every frame's pixel bytes, one digest.
uint64_t PlayDigest(const MovieCase& movie, int32_t format, int32_t quality) {
  MovieStage stage;
  stage.appendData(movie.file.data(), static_cast<int32_t>(movie.file.size()));
  stage.movie.seekFrame(0);
  if (!stage.makeOffscreen(format, movie.width, movie.height, movie.bottomUp)) return 0;
  const bool antialias = quality != 0;
  stage.list.preferSpeed = quality == 1 && stage.movie.frameCount > 1;
  ApplyView(stage, movie, antialias);
  if (quality == 3) stage.list.rasterContext.targetHasContent = true;
  const int32_t frames = std::min(std::max(stage.movie.frameCount, 1), MaxFrames);
  uint64_t digest = DigestStart;
  for (int32_t frame = 0; frame < frames; ++frame) {
    stage.movie.seekFrame(frame);
    stage.list.render();
    const Offscreen& o = stage.offscreen;
    digest = DigestBytes(o.bits, static_cast<size_t>(o.rowBytes) * static_cast<size_t>(o.height), digest);
  }
  return digest;
}

std::string Hex(uint64_t v) {
  char text[24];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
  return text;
}

// "movie format quality" -> (the movie's own digest, the pictures' digest).
struct Recorded {
  uint64_t movie;
  uint64_t pictures;
};
using DigestTable = std::map<std::string, Recorded>;

std::string Key(const std::string& movie, int32_t format, int32_t quality) {
  return movie + " " + std::to_string(format) + " " + Qualities[quality];
}

DigestTable ReadTable(const std::string& path) {
  DigestTable table;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string movie, quality, movieDigest, pictures;
    int32_t format = -1;
    if (fields >> movie >> movieDigest >> format >> quality >> pictures) {
      table[movie + " " + std::to_string(format) + " " + quality] =
          Recorded{std::strtoull(movieDigest.c_str(), nullptr, 16), std::strtoull(pictures.c_str(), nullptr, 16)};
    }
  }
  return table;
}

void CheckOrRecord(const std::vector<MovieCase>& movies, const std::string& file) {
  ASSERT_FALSE(movies.empty()) << "no movies to render";
  const std::string path = DigestFolder + file;
  const bool record = std::getenv("LMR_RECORD_PICTURE_DIGESTS") != nullptr;
  const DigestTable table = record ? DigestTable{} : ReadTable(path);
  ASSERT_TRUE(record || !table.empty()) << "no recorded digests in " << path;
  std::ostringstream written;
  written << "# movie, the movie file's digest, offscreen format, quality, digest of every frame's pixels\n";
  for (const MovieCase& movie : movies) {
    const uint64_t movieDigest = DigestBytes(movie.file.data(), movie.file.size());
    for (int32_t format = 0; format < FormatCount; ++format) {
      for (int32_t quality = 0; quality < 4; ++quality) {
        const uint64_t pictures = PlayDigest(movie, format, quality);
        const std::string key = Key(movie.name, format, quality);
        written << movie.name << " " << Hex(movieDigest) << " " << format << " " << Qualities[quality] << " "
                << Hex(pictures) << "\n";
        if (record) continue;
        const auto found = table.find(key);
        if (found == table.end()) {
          ADD_FAILURE() << key << ": no recorded digest";
        } else if (found->second.movie != movieDigest) {
          if (format == 0 && quality == 0) std::printf("note: %s changed since the recording; skipped\n", movie.name.c_str());
        } else {
          EXPECT_EQ(Hex(pictures), Hex(found->second.pictures)) << key << ": the pictures changed";
        }
      }
    }
  }
  if (record) {
    std::ofstream out(path);
    out << written.str();
    ASSERT_TRUE(static_cast<bool>(out)) << "cannot write " << path;
  }
}

TEST(PictureDigests, FuzzCorpusMoviesDrawTheRecordedBytes) { CheckOrRecord(CorpusMovies(), "corpus.txt"); }

TEST(PictureDigests, SampleMoviesDrawTheRecordedBytes) {
#ifndef LMR_SAMPLES_DIR
  GTEST_SKIP() << "this build compiles no sample movies";
#endif
  CheckOrRecord(SampleMovies(), "samples.txt");
}

}  // namespace
}  // namespace lmr::test
#endif  // _WIN32
