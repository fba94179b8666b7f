#include "player/host/action_runner.h"

#include <cstdlib>

#include "player/engine/character_record.h"
#include "player/engine/display_object.h"
#include "player/engine/movie.h"
#include "player/engine/movie_format.h"
#include "player/engine/stream_reader.h"
#include "player/host/action_list.h"
#include "player/host/button_body.h"
#include "player/host/frame_clock.h"
#include "player/host/host_requests.h"
#include "player/host/player.h"

namespace lmr {
namespace {

enum class Pending { None, Play, Stop };

// An ActOpenUrl body: the URL, then the target, both zero-terminated
// inside the body. A string that cannot be had skips the action.
void openUrl(Player& player, const ActionList& list, const ActionStep& step) {
  StreamReader reader = StreamReader::over(list.data, step.body, step.bodyEnd);
  char* url = reader.readString();
  char* target = url != nullptr ? reader.readString() : nullptr;
  if (url != nullptr && target != nullptr) requestUrl(player, url, target);
  std::free(url);
  std::free(target);
}

}  // namespace

void runFrameActions(Player& player) {
  Movie& movie = player.stage.movie;
  ++player.actionDepth;
  Pending pending = Pending::None;
  int32_t jump = -1;
  const int32_t count = movie.actionCount < MaxQueuedActions ? movie.actionCount : MaxQueuedActions;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t end = movie.actionEnds[i] < movie.bytesReceived ? movie.actionEnds[i] : movie.bytesReceived;
    ActionList list{movie.buffer, movie.actionOffsets[i], end};
    ActionStep step;
    while (list.next(step)) {
      switch (step.code) {
        case ActStartPlaying: pending = Pending::Play; break;
        case ActStopPlaying: pending = Pending::Stop; break;
        case ActJumpToFrame: actionFrameNumber(list, step, jump); break;
        case ActOpenUrl: openUrl(player, list, step); break;
        default: break;  // steps and quality belong to buttons
      }
    }
  }
  movie.actionCount = 0;

  if (jump >= 0 && jump != movie.currentFrame) {
    // The actions of the frames passed over do not run.
    movie.seekFrame(jump - 1);
    movie.actionCount = 0;
    movie.seekFrame(jump);
    if (player.actionDepth >= MaxActionDepth) {
      movie.actionCount = 0;
    } else if (movie.actionCount > 0) {
      runFrameActions(player);
    }
  }
  if (pending == Pending::Play) play(player);
  if (pending == Pending::Stop) stop(player);
  --player.actionDepth;
}

void runButtonActions(Player& player, const DisplayObject& button) {
  if (button.character == nullptr) return;
  ActionList list;
  // The list lives in the movie buffer, which stays while a go-to rebuilds
  // the frame and frees the button and its character record.
  if (!buttonActionList(*button.character, list)) return;
  Movie& movie = player.stage.movie;
  ActionStep step;
  while (list.next(step)) {
    int32_t frame = 0;
    switch (step.code) {
      case ActStepForward: gotoFrame(player, movie.currentFrame + 1); break;
      case ActStepBack: gotoFrame(player, movie.currentFrame - 1); break;
      case ActJumpToFrame:
        if (actionFrameNumber(list, step, frame)) gotoFrame(player, frame);
        break;
      case ActStartPlaying: play(player); break;
      case ActStopPlaying: stop(player); break;
      case ActFlipQuality: toggleQuality(player); break;
      case ActOpenUrl: openUrl(player, list, step); break;
      default: break;
    }
  }
}

}  // namespace lmr
