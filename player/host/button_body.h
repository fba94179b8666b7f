// The body of a button character: its records (the states that show a
// child, the child's id, depth offset and matrix), an end marker, then the
// button's action list. Every walk is bounded by the button's tag.
#pragma once

#include <cstdint>

#include "player/engine/records.h"
#include "player/engine/stream_reader.h"
#include "player/host/action_list.h"

namespace lmr {

struct CharacterRecord;

struct ButtonEntry {
  uint32_t states = 0;
  uint16_t id = 0;
  uint16_t depth = 0;
  Matrix matrix;
};

struct ButtonRecordWalk {
  StreamReader reader;
  bool ended = false;  // the end marker was read: the action list follows

  // Over the records of `button` (a button character of a loaded movie);
  // a walk over anything else yields nothing.
  explicit ButtonRecordWalk(const CharacterRecord& button);
  // The next record; false at the end marker, the tag end, or a record cut
  // by the tag end.
  bool next(ButtonEntry& entry);
};

// The button's action list; false when its records do not end inside the
// tag, so it has none.
bool buttonActionList(const CharacterRecord& button, ActionList& list);

}  // namespace lmr
