// Plays a movie as the player would, on the headless platform: the whole
// file is streamed in at once, frame 0 is shown when complete (its actions
// run), then the frame clock ticks at the movie's rate, each tick running
// the next frame's tags and actions and drawing what changed. One pass
// runs from frame 0 until the last frame of the timeline has been shown,
// the player stops, the next frame's data is missing, or the cap.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/lmrexport/frame_sink.h"
#include "tools/lmrexport/movie_facts.h"

namespace lmr::lmrexport {

struct PlaySettings {
  int32_t width = 1;  // the picture, in pixels
  int32_t height = 1;
  std::string quality = "best";  // as the page's quality parameter: low, high or best
  uint32_t viewFlags = 0;        // scale mode and alignment, as the page's scale and salign
  std::string background;        // RRGGBB as the page's bgcolor; empty: the movie's own
  bool loop = true;              // as the page's loop parameter
};

enum class PassEnding {
  LastFrame,    // the timeline's last frame has been shown
  Stopped,      // the player stopped: its actions, or a movie of one frame
  Cut,          // the cap came first while the movie played on
  DataEnded,    // the next frame's data is missing (damaged or cut short)
  Interrupted,  // the caller wanted no more pictures
};

struct PassResult {
  PassEnding ending = PassEnding::LastFrame;
  int32_t pictures = 0;  // handed to the caller
  bool started = false;  // frame 0 was complete; else picture 0 shows the part that came
  // The player would go on showing new frames after the last picture:
  // it loops or plays on. Animated pictures then repeat for ever.
  bool playsOn = false;
};

// Hands picture `index` (0, 1, ... in play order) to the callback, which
// answers whether it wants more. `capPictures` (at least 1) ends a pass
// that goes on longer.
using PictureCallback = std::function<bool(const Picture& picture, int32_t index)>;
PassResult playPass(const std::vector<uint8_t>& file, const MovieFacts& facts, const PlaySettings& settings,
                    int32_t capPictures, const PictureCallback& onPicture);

}  // namespace lmr::lmrexport
