/*
 * Decodes actions one at a time from a range of the movie buffer and reads a little-endian frame
 * number from a body. Every malformed case moves pos to limit, so later calls also return false.
 */
#include "player/host/action_list.h"

#include "player/engine/movie_format.h"

namespace lmr {

bool ActionList::next(ActionStep& step) {
  if (data == nullptr || pos < 0 || pos >= limit) return false;
  const uint8_t code = data[pos++];
  if (code == ActEnd) {
    pos = limit;
    return false;
  }
  step.code = code;
  step.body = pos;
  step.bodyEnd = pos;
  if (code < ActHasBody) return true;
  if (limit - pos < 2) {
    pos = limit;
    return false;
  }
  // Little-endian: bytes 0x05 0x01 give length 261.
  const int32_t length = data[pos] | data[pos + 1] << 8;
  pos += 2;
  if (length > limit - pos) {
    pos = limit;
    return false;
  }
  step.body = pos;
  step.bodyEnd = pos + length;
  pos = step.bodyEnd;
  return true;
}

bool actionFrameNumber(const ActionList& list, const ActionStep& step, int32_t& frame) {
  if (step.bodyEnd - step.body < 2) return false;
  frame = list.data[step.body] | list.data[step.body + 1] << 8;
  return true;
}

}  // namespace lmr
