/*
 * Walks a button character's body inside the movie buffer: ButtonRecordWalk reads child records up
 * to the zero states byte that ends them, and buttonActionList runs that walk through and starts
 * the action list where the reader stopped, up to the tag end.
 */
#include "player/host/button_body.h"

#include "player/engine/character_record.h"
#include "player/engine/movie.h"

namespace lmr {

ButtonRecordWalk::ButtonRecordWalk(const CharacterRecord& button) {
  const Movie* movie = button.movie;
  if (button.kind == KindButton && movie != nullptr && movie->buffer != nullptr) {
    reader = StreamReader::over(movie->buffer, button.bodyOffset, button.tagEnd);
  }
}

bool ButtonRecordWalk::next(ButtonEntry& entry) {
  if (reader.data == nullptr || ended || reader.overrun) return false;
  reader.alignToByte();
  entry.states = reader.readU8();
  if (reader.overrun) return false;
  // A zero states byte ends the records; the reader now sits on the action list's first byte.
  if (entry.states == 0) {
    ended = true;
    return false;
  }
  entry.id = static_cast<uint16_t>(reader.readU16());
  entry.depth = static_cast<uint16_t>(reader.readU16());
  entry.matrix = reader.readMatrix();
  return !reader.overrun;
}

bool buttonActionList(const CharacterRecord& button, ActionList& list) {
  ButtonRecordWalk walk(button);
  ButtonEntry entry;
  while (walk.next(entry)) {
  }
  // A non-button, or records cut by the tag end, leaves ended false: no list.
  if (!walk.ended) return false;
  list.data = walk.reader.data;
  list.pos = walk.reader.pos;
  list.limit = button.tagEnd;
  return true;
}

}  // namespace lmr
