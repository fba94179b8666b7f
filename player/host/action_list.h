// Walking an action list in the movie buffer: a code byte per action; codes
// from ActHasBody on carry a 16-bit length and that many body bytes; code 0
// ends the list. The next action always starts right after the declared
// body, whatever the interpreter made of it, and nothing is read past the
// end of the tag the list belongs to.
#pragma once

#include <cstdint>

namespace lmr {

struct ActionStep {
  uint8_t code = 0;
  int32_t body = 0;     // file offset of the body
  int32_t bodyEnd = 0;  // body + its length; body for codes without one
};

struct ActionList {
  const uint8_t* data = nullptr;  // the movie buffer
  int32_t pos = 0;                // the next action's code byte
  int32_t limit = 0;              // the end of the list's tag

  // The next action; false at code 0, at the limit, or when an action's
  // length or body would run past the limit (the list ends there).
  bool next(ActionStep& step);
};

// A body's 16-bit frame number, little-endian; false when the body is too
// short to hold one.
bool actionFrameNumber(const ActionList& list, const ActionStep& step, int32_t& frame);

}  // namespace lmr
