#include "runtime/long_division.h"

// (high:low) / divisor for high < divisor, so the quotient fits 32 bits.
// On i686 that is one DIV instruction; elsewhere (the native tests) the
// compiler's own 64-bit division gives the same answer.
static uint32_t divide64By32(uint32_t high, uint32_t low, uint32_t divisor, uint32_t* remainder) {
#if defined(__i386__)
  uint32_t quotient, rest;
  __asm__("divl %4" : "=a"(quotient), "=d"(rest) : "a"(low), "d"(high), "rm"(divisor));
  *remainder = rest;
  return quotient;
#else
  uint64_t numerator = ((uint64_t)high << 32) | low;
  *remainder = (uint32_t)(numerator % divisor);
  return (uint32_t)(numerator / divisor);
#endif
}

static int leadingZeros32(uint32_t value) {
  int count = 0;
  while (!(value & 0x80000000u)) {
    value <<= 1;
    ++count;
  }
  return count;
}

uint64_t lmrDivideUnsigned64(uint64_t numerator, uint64_t divisor, uint64_t* remainder) {
  uint32_t numeratorHigh = (uint32_t)(numerator >> 32);
  uint32_t numeratorLow = (uint32_t)numerator;
  uint64_t quotient;
  if ((divisor >> 32) == 0) {
    // A 32-bit divisor: the high word first, then its remainder with the
    // low word, each step a 64-by-32 division that cannot overflow. A zero
    // divisor faults in the first step, as a division instruction does.
    uint32_t divisor32 = (uint32_t)divisor;
    uint32_t quotientHigh = 0, rest = numeratorHigh;
    if (numeratorHigh >= divisor32) {
      quotientHigh = numeratorHigh / divisor32;
      rest = numeratorHigh - quotientHigh * divisor32;
    }
    uint32_t quotientLow = divide64By32(rest, numeratorLow, divisor32, &rest);
    if (remainder) *remainder = rest;
    return ((uint64_t)quotientHigh << 32) | quotientLow;
  }
  // A divisor of 33 bits or more: the quotient fits 32 bits. Estimate it
  // from the divisor's top 32 bits, normalised, and half the numerator
  // (so the step cannot overflow); the estimate is at most one too large
  // once lowered by one, and one correction makes it exact.
  int shift = leadingZeros32((uint32_t)(divisor >> 32));
  uint32_t divisorTop = (uint32_t)((divisor << shift) >> 32);
  uint64_t half = numerator >> 1;
  uint32_t unused;
  uint32_t estimate = divide64By32((uint32_t)(half >> 32), (uint32_t)half, divisorTop, &unused);
  quotient = ((uint64_t)estimate << shift) >> 31;
  if (quotient != 0) --quotient;
  if (numerator - quotient * divisor >= divisor) ++quotient;
  if (remainder) *remainder = numerator - quotient * divisor;
  return quotient;
}

int64_t lmrDivideSigned64(int64_t numerator, int64_t divisor, int64_t* remainder) {
  // Magnitudes as unsigned, so the most negative value has one too.
  uint64_t numeratorMagnitude = numerator < 0 ? 0 - (uint64_t)numerator : (uint64_t)numerator;
  uint64_t divisorMagnitude = divisor < 0 ? 0 - (uint64_t)divisor : (uint64_t)divisor;
  uint64_t rest;
  uint64_t quotient = lmrDivideUnsigned64(numeratorMagnitude, divisorMagnitude, &rest);
  // The quotient is negative when the signs differ, the remainder takes
  // the numerator's sign; unsigned negation wraps as two's complement.
  if ((numerator < 0) != (divisor < 0)) quotient = 0 - quotient;
  if (numerator < 0) rest = 0 - rest;
  if (remainder) *remainder = (int64_t)rest;
  return (int64_t)quotient;
}
