// Helpers of the lmrexport tests: movies from source text, the command run
// in-process, lmr2png's pictures of the same frames, and outputs read back
// with FFmpeg's command-line tools (ffmpeg, ffprobe).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "player/engine/movie.h"
#include "tools/lmr2png/tests/lmr2png_fixture.h"
#include "tools/lmrexport/export_command.h"
#include "tools/lmrexport/frame_sink.h"

namespace lmr::lmrexport::test {

using lmr2png::test::Bytes;
using lmr2png::test::compileMovie;
using lmr2png::test::readFile;
using lmr2png::test::rectangleShape;
using lmr2png::test::ScratchFolder;

// Test movies are 160 x 120 pixels at 12 frames a second: a background, a
// square with a linear gradient (anti-aliased: far more than 256 colours)
// that moves 10 pixels right and 5 down a frame, and a solid bar.
// `actions[k]` goes into frame k; `header` adds to the movie statement
// (frames, length, ...). Smaller pictures are no fair test of a video
// codec: at 64 x 48 H.264's first frame stays near 39 dB at any quality.
constexpr int MovieWidth = 160;
constexpr int MovieHeight = 120;

inline std::string movieSource(int frames, const std::vector<std::string>& actions = {},
                               const std::string& header = "") {
  std::string text = "movie rect 0 160px 0 120px rate 12" + header + "\nbackground #203040\n" +
                     "shape 1 { fill linear scale 0.03 stops 0 #ff2000 128 #20c0ff 255 #ffff40; "
                     "moveto 0 0 fill0 1; lineto 1000 0; lineto 1000 1000; lineto 0 1000; close }\n" +
                     rectangleShape(2, "#40ff80", 200, 1800, 3000, 2200);
  for (int k = 0; k < frames; ++k) {
    if (k > 0) text += "remove 1 1\n";
    text += "place 1 1 translate " + std::to_string(200 + 200 * k) + " " + std::to_string(250 + 100 * k) + "\n";
    if (k == 0) text += "place 2 2\n";
    if (k < static_cast<int>(actions.size()) && !actions[k].empty()) text += "actions { " + actions[k] + " }\n";
    text += "frame\n";
  }
  return text;
}

// The test movie over a backdrop of two gradients, a linear one on the
// left and a radial one on the right: some 500 colours in every frame,
// more than a GIF's palette holds.
inline Bytes richMovie(int frames) {
  std::string source = movieSource(frames);
  const std::string backdrop =
      "shape 3 { fill linear scale 0.1 rotate 30 translate 800 1200 stops 0 #000000 255 #ff8040; "
      "moveto 0 0 fill0 1; lineto 1600 0; lineto 1600 2400; lineto 0 2400; close }\n"
      "shape 4 { fill radial scale 0.1 translate 2400 1200 stops 0 #ffffff 128 #2040ff 255 #002000; "
      "moveto 1600 0 fill0 1; lineto 3200 0; lineto 3200 2400; lineto 1600 2400; close }\n"
      "place 3 0\nplace 4 3\n";
  const size_t firstPlace = source.find("place 1 1");
  source.insert(firstPlace, backdrop);
  return compileMovie(source);
}

inline Bytes movie(int frames, const std::vector<std::string>& actions = {}, const std::string& header = "") {
  return compileMovie(movieSource(frames, actions, header));
}

// Three frames of solid colours only, for pictures a GIF holds exactly at
// low quality (no anti-aliasing).
inline Bytes flatMovie() {
  return compileMovie("movie rect 0 40px 0 30px rate 10\nbackground #102030\n" +
                      rectangleShape(1, "#ff0000", 100, 100, 400, 300) +
                      rectangleShape(2, "#00c0ff", 300, 200, 700, 500) +
                      "place 1 1\nframe\nplace 2 2\nframe\nremove 1 1\nframe\n");
}

// The first `bytes` of a movie, as a download broken off leaves it.
inline Bytes firstBytes(const Bytes& whole, size_t bytes) {
  return Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(std::min(bytes, whole.size())));
}

// Where frame k's tags end in the movie: the engine's cursor once frame k
// is complete.
inline size_t frameEnd(const Bytes& bytes, int k) {
  Movie movie;
  movie.appendData(bytes.data(), static_cast<int32_t>(bytes.size()));
  movie.seekFrame(k);
  return static_cast<size_t>(movie.reader.pos);
}

using lmr2png::test::RunResult;

inline RunResult runExport(const std::vector<std::string>& args) { return lmr2png::test::runTool(runCommand, args); }

// What a shell command prints on standard output.
inline std::string capture(const std::string& command) {
  std::string text;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
    pclose(pipe);
  }
  return text;
}

inline std::string quoted(const std::string& path) { return "'" + path + "'"; }

// Every frame of a video or animated picture, decoded by ffmpeg into
// `pixelFormat` (rgb24: 3 bytes a pixel; yuv420p: the three planes), each
// `frameBytes` long.
inline std::vector<Bytes> decodeFrames(const std::string& path, const std::string& pixelFormat, size_t frameBytes) {
  const std::string raw = capture("ffmpeg -v error -i " + quoted(path) + " -f rawvideo -pix_fmt " + pixelFormat +
                                  " -vsync passthrough -");
  std::vector<Bytes> frames;
  for (size_t at = 0; frameBytes > 0 && at + frameBytes <= raw.size(); at += frameBytes) {
    frames.emplace_back(raw.begin() + static_cast<std::ptrdiff_t>(at),
                        raw.begin() + static_cast<std::ptrdiff_t>(at + frameBytes));
  }
  return frames;
}

// ffprobe's view of the first video stream: frames counted by decoding,
// the frame rate, the duration in seconds (0 when it gives none).
struct Probe {
  int frames = -1;
  std::string rate;
  double duration = 0;
  int width = 0;
  int height = 0;
};

inline Probe probe(const std::string& path) {
  Probe p;
  const std::string text = capture("ffprobe -v error -select_streams v:0 -count_frames -show_entries "
                                   "stream=nb_read_frames,r_frame_rate,width,height:format=duration "
                                   "-of default=noprint_wrappers=1 " + quoted(path));
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string name = line.substr(0, eq), value = line.substr(eq + 1);
    if (name == "nb_read_frames") p.frames = std::atoi(value.c_str());
    if (name == "r_frame_rate") p.rate = value;
    if (name == "width") p.width = std::atoi(value.c_str());
    if (name == "height") p.height = std::atoi(value.c_str());
    if (name == "duration") p.duration = std::atof(value.c_str());
  }
  return p;
}

// lmr2png's picture of frame `frame` (at best quality, the export's
// default, unless `extra` names one) as RGB bytes.
inline Picture lmr2pngPicture(const ScratchFolder& scratch, const std::string& moviePath, int frame,
                              std::vector<std::string> extra = {}) {
  const std::string png = scratch.file("lmr2png-" + std::to_string(frame) + ".png");
  std::vector<std::string> args{moviePath, "-o", png, "--frame", std::to_string(frame)};
  if (std::find(extra.begin(), extra.end(), "--quality") == extra.end()) extra.insert(extra.end(), {"--quality", "best"});
  args.insert(args.end(), extra.begin(), extra.end());
  lmr2png::test::run(args);
  const lmr2png::test::Picture read = lmr2png::test::readPng(png);
  return Picture{read.width, read.height, read.rgb};
}

// PSNR in dB over all samples of two byte strings of the same length.
inline double psnr(const Bytes& a, const Bytes& b) {
  double squares = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    const double d = static_cast<double>(a[i]) - b[i];
    squares += d * d;
  }
  if (squares == 0) return 99;
  return 10 * std::log10(255.0 * 255.0 * static_cast<double>(a.size()) / squares);
}

// The largest difference of any byte.
inline int maxDifference(const Bytes& a, const Bytes& b) {
  int most = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) most = std::max(most, std::abs(int{a[i]} - int{b[i]}));
  return most;
}

// Whether a GIF file says it repeats (the NETSCAPE2.0 extension, count 0),
// and an APNG's play count (0: for ever).
inline bool gifRepeats(const Bytes& gif) {
  const std::string text(gif.begin(), gif.end());
  const size_t at = text.find("NETSCAPE2.0");
  return at != std::string::npos && at + 15 < text.size() && text[at + 14] == 0 && text[at + 15] == 0;
}

// The delays of a GIF's pictures in hundredths of a second (from each
// graphic control extension).
inline std::vector<int> gifDelays(const Bytes& gif) {
  std::vector<int> delays;
  for (size_t i = 0; i + 5 < gif.size(); ++i) {
    if (gif[i] == 0x21 && gif[i + 1] == 0xF9 && gif[i + 2] == 0x04) delays.push_back(gif[i + 4] | gif[i + 5] << 8);
  }
  return delays;
}

// The delays of an APNG's pictures as "num/den" seconds (each fcTL chunk).
inline std::vector<std::string> apngDelays(const Bytes& png) {
  std::vector<std::string> delays;
  size_t at = 8;
  const auto u32 = [&](size_t k) { return uint32_t{png[k]} << 24 | uint32_t{png[k + 1]} << 16 | uint32_t{png[k + 2]} << 8 | png[k + 3]; };
  while (at + 8 <= png.size()) {
    const uint32_t length = u32(at);
    if (std::string(png.begin() + at + 4, png.begin() + at + 8) == "fcTL" && at + 8 + 24 <= png.size()) {
      const int num = png[at + 28] << 8 | png[at + 29];
      const int den = png[at + 30] << 8 | png[at + 31];
      delays.push_back(std::to_string(num) + "/" + std::to_string(den));
    }
    at += 12 + length;
  }
  return delays;
}

inline int apngPlays(const Bytes& png) {
  const std::string text(png.begin(), png.end());
  const size_t at = text.find("acTL");
  if (at == std::string::npos || at + 12 > text.size()) return -1;
  const auto byte = [&](size_t k) { return static_cast<uint32_t>(static_cast<uint8_t>(text[k])); };
  return static_cast<int>(byte(at + 8) << 24 | byte(at + 9) << 16 | byte(at + 10) << 8 | byte(at + 11));
}

}  // namespace lmr::lmrexport::test
