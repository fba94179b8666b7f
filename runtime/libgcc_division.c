// The routines 32-bit GCC calls for 64-bit / and %, answered by
// long_division.c: the toolchain's own copies are built for the Pentium
// Pro, and these programs must run on a Pentium. Linked into the i686
// programs only; 64-bit code divides with one instruction.
#include "runtime/long_division.h"

// Declared here, as the compiler knows them, so the definitions below are
// checked against one prototype each.
uint64_t __udivdi3(uint64_t numerator, uint64_t divisor);
uint64_t __umoddi3(uint64_t numerator, uint64_t divisor);
uint64_t __udivmoddi4(uint64_t numerator, uint64_t divisor, uint64_t* remainder);
int64_t __divdi3(int64_t numerator, int64_t divisor);
int64_t __moddi3(int64_t numerator, int64_t divisor);
int64_t __divmoddi4(int64_t numerator, int64_t divisor, int64_t* remainder);

uint64_t __udivdi3(uint64_t numerator, uint64_t divisor) { return lmrDivideUnsigned64(numerator, divisor, 0); }

uint64_t __umoddi3(uint64_t numerator, uint64_t divisor) {
  uint64_t remainder;
  lmrDivideUnsigned64(numerator, divisor, &remainder);
  return remainder;
}

uint64_t __udivmoddi4(uint64_t numerator, uint64_t divisor, uint64_t* remainder) {
  return lmrDivideUnsigned64(numerator, divisor, remainder);
}

int64_t __divdi3(int64_t numerator, int64_t divisor) { return lmrDivideSigned64(numerator, divisor, 0); }

int64_t __moddi3(int64_t numerator, int64_t divisor) {
  int64_t remainder;
  lmrDivideSigned64(numerator, divisor, &remainder);
  return remainder;
}

int64_t __divmoddi4(int64_t numerator, int64_t divisor, int64_t* remainder) {
  return lmrDivideSigned64(numerator, divisor, remainder);
}
