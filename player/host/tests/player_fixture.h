// A player with a whole movie streamed in, stopped on frame 0, and the
// tags tests build movies from: frames that request a link when their
// actions run, so the requests show which frames' actions ran.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "player/engine/tests/movie_fixture.h"
#include "player/host/action_runner.h"
#include "player/host/player.h"
#include "player/host/player_stream.h"
#include "player/host/tests/fake_platform.h"
#include "tools/lmrc/lib/movie_model.h"
#include "tools/lmrc/lib/tag_bodies.h"

namespace lmr::test {

inline Bytes actionTag(const std::vector<enc::Action>& actions) {
  return tag(TagActions, enc::actionListBody(actions));
}

inline enc::Action simpleAction(uint8_t code) {
  enc::Action a;
  a.code = code;
  return a;
}

// An action tag that requests the link "f<frame>".
inline Bytes markTag(int frame) {
  return actionTag({enc::openUrlAction("f" + std::to_string(frame), "")});
}

// The request a markTag makes when its frame's actions run.
inline std::string markRequest(int frame) {
  return "url \"f" + std::to_string(frame) + "\" \"_self\"";
}

// `count` frames; frame k carries the extra tags extras[k], if any.
inline Bytes framesMovie(int count, const std::vector<Bytes>& extras = {}, uint32_t declaredFrames = 0) {
  Bytes tags = join({backgroundTag(0x10, 0x20, 0x30), shapeTag(1, Rect{0, 2000, 0, 2000}), placeTag(1, 1)});
  for (int k = 0; k < count; ++k) {
    if (k < static_cast<int>(extras.size())) tags = join({tags, extras[k]});
    tags = join({tags, frameTag()});
  }
  tags = join({tags, endTag()});
  return movieWith(tags, declaredFrames != 0 ? declaredFrames : static_cast<uint32_t>(count));
}

struct LoadedPlayer {
  FakePlatform platform;
  Player player{platform};
  Bytes file;

  // Streams `movie` in whole (`bytes` of it when given), held on frame 0.
  explicit LoadedPlayer(const Bytes& movie, size_t bytes = SIZE_MAX, int32_t width = 0, int32_t height = 0)
      : file(movie) {
    platform.width = width;
    platform.height = height;
    openStream(player, &file, "http://site/films/movie.lmr");
    player.playRequested = false;
    if (bytes > file.size()) bytes = file.size();
    writeStream(player, &file, file.data(), static_cast<int32_t>(bytes));
    platform.calls.clear();
    platform.requests.clear();
  }

  int32_t frame() const { return player.stage.movie.currentFrame; }
};

}  // namespace lmr::test
