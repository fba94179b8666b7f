// The two action interpreters. Frame actions (the movie's queue of action
// tags of the frames just executed) gather play, stop and jump and carry
// them out after the lists, so a jump keeps the movie playing; button
// actions run one by one as the viewer's clicks, so a go-to stops it.
#pragma once

#include <cstdint>

namespace lmr {

struct DisplayObject;
struct Player;

// Frame actions nest this deep at most: in a chain of frames whose actions
// jump on, the frame reached at this depth keeps its actions unrun.
constexpr int32_t MaxActionDepth = 4;

// Runs and empties the movie's action queue: links are requested at once;
// the last play or stop and the last jump are carried out after the lists.
// A jump runs the actions of the frame it reaches, not of those passed.
void runFrameActions(Player& player);

// Runs the action list of `button` (a button object of the player's list),
// each action at once. The object may be gone when this returns (a go-to
// rebuilds the frame).
void runButtonActions(Player& player, const DisplayObject& button);

}  // namespace lmr
