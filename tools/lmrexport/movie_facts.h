// A movie file read whole, and what its header and tags say before it is
// played: the facts the report lists, and how far its timeline goes, so
// that a pass can end once the last frame has been shown.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "player/engine/records.h"
#include "tools/lmr2png/movie_loading.h"

namespace lmr::lmrexport {

struct MovieFacts {
  int64_t fileBytes = 0;  // the file's size on disk
  // How the movie loads to its end (lmr2png's loading, frame actions not
  // run): MovieEnded for a whole movie, DataEnded for a damaged or cut
  // one, a failure for a file that is no movie.
  lmr2png::LoadOutcome load;
  std::string problem;  // why it is no movie, or why it ends early; empty for a whole movie
  int32_t version = 0;
  Rect frameRect;           // movie units
  uint32_t rate = 0;        // frames per second, 8.8 as in the header
  int32_t frameMillis = 0;  // the player's frame clock
  int32_t declaredFrames = 0;

  bool isMovie() const { return lmr2png::canRender(load); }
  // The end tag comes after the last frame (the timeline is whole).
  bool complete() const { return load.state == lmr2png::LoadState::MovieEnded; }
  // Frames whose tags are all in the file.
  int32_t timelineFrames() const { return load.frameShown + 1; }
};

// Reads the file (at most as much as a movie may hold) into `bytes` and
// works out its facts. False when the file cannot be read at all (a
// folder, no such file, no permission), with the reason in `error`.
bool readMovie(const std::string& path, std::vector<uint8_t>& bytes, MovieFacts& facts, std::string& error);

}  // namespace lmr::lmrexport
