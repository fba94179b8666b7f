// The cost of exporting one movie, inside one process (so the cost of
// starting a process with FFmpeg's libraries does not count): each format
// exported whole, and the part that is ours alone, playing the movie and
// rendering its frames into RGB pictures with no encoder behind.
//
// lmrexport_bench MOVIE [--runs N] [--raw FILE]
//   --raw FILE  also writes the pictures of one pass to FILE as raw RGB,
//               for FFmpeg to encode the same frames (export_bench.sh)
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tools/lmrexport/ffmpeg_support.h"
#include "tools/lmrexport/movie_export.h"
#include "tools/lmrexport/movie_facts.h"
#include "tools/lmrexport/movie_playback.h"

namespace lmr::lmrexport {
namespace {

struct Times {
  double wall = 0;  // ms
  double cpu = 0;   // ms of every thread of the process
};

double cpuMillis() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

template <typename Work>
Times median(int runs, const Work& work) {
  std::vector<double> walls, cpus;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = cpuMillis();
    work();
    cpus.push_back(cpuMillis() - cpuStart);
    walls.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(walls.begin(), walls.end());
  std::sort(cpus.begin(), cpus.end());
  return Times{walls[walls.size() / 2], cpus[cpus.size() / 2]};
}

int run(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: lmrexport_bench MOVIE [--runs N] [--raw FILE]\n");
    return 2;
  }
  const std::string moviePath = argv[1];
  int runs = 5;
  std::string rawPath;
  for (int i = 2; i + 1 < argc; i += 2) {
    const std::string name = argv[i];
    if (name == "--runs") runs = std::max(1, std::atoi(argv[i + 1]));
    if (name == "--raw") rawPath = argv[i + 1];
  }
  quietFfmpegLogging();
  std::vector<uint8_t> file;
  MovieFacts facts;
  std::string error;
  if (!readMovie(moviePath, file, facts, error) || !facts.isMovie()) {
    std::fprintf(stderr, "%s: %s\n", moviePath.c_str(), error.empty() ? facts.problem.c_str() : error.c_str());
    return 1;
  }
  ExportSettings settings;
  PlaySettings play = settings.play;
  outputSize(settings, facts.frameRect, play.width, play.height);
  const FrameRate rate = frameRateOf(facts.rate);

  int32_t pictures = 0;
  std::ofstream raw;
  if (!rawPath.empty()) raw.open(rawPath, std::ios::binary | std::ios::trunc);
  const Times ours = median(runs, [&] {
    pictures = playPass(file, facts, play, 60 * rate.num / rate.den, [&](const Picture& picture, int32_t) {
                 if (raw.is_open()) {
                   raw.write(reinterpret_cast<const char*>(picture.rgb.data()),
                             static_cast<std::streamsize>(picture.rgb.size()));
                 }
                 return true;
               }).pictures;
    raw.close();
  });
  const double movieMs = 1000.0 * pictures * rate.den / rate.num;
  std::printf("movie %s: %d x %d, %d frames at %g a second, %.0f ms of movie time\n", moviePath.c_str(), play.width,
              play.height, pictures, static_cast<double>(rate.num) / rate.den, movieMs);
  std::printf("%-28s %9s %9s %12s %10s\n", "", "wall ms", "cpu ms", "x real time", "our share");
  std::printf("%-28s %9.1f %9.1f %12.1f %10s\n", "play and render (ours)", ours.wall, ours.cpu, movieMs / ours.wall,
              "");

  const std::string folder = rawPath.empty() ? "/tmp" : rawPath.substr(0, rawPath.rfind('/'));
  for (OutputFormat format : {OutputFormat::Mp4, OutputFormat::Gif, OutputFormat::Apng}) {
    OutputRequest request;
    request.format = format;
    request.path = folder + "/bench-export." + formatName(format);
    const Times t = median(runs, [&] { exportMovie(moviePath, {request}, settings, nullptr); });
    char share[32];
    std::snprintf(share, sizeof share, "%.0f %%", 100.0 * ours.cpu / t.cpu);
    std::printf("%-28s %9.1f %9.1f %12.1f %10s\n", (std::string("export to ") + formatName(format)).c_str(), t.wall,
                t.cpu, movieMs / t.wall, share);
  }
  return 0;
}

}  // namespace
}  // namespace lmr::lmrexport

int main(int argc, char** argv) { return lmr::lmrexport::run(argc, argv); }
