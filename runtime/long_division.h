// 64-bit division built from 64-by-32 steps, for 32-bit code that links
// no compiler runtime: the compiler turns every 64-bit / and % on i686
// into calls that this file answers (see libgcc_division.c).
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// The quotient of numerator / divisor; *remainder gets the rest when not
// null. A divisor of 0 raises the processor's divide fault, as the
// division instruction would.
uint64_t lmrDivideUnsigned64(uint64_t numerator, uint64_t divisor, uint64_t* remainder);

// Signed division that truncates toward zero, as C's / and % do.
int64_t lmrDivideSigned64(int64_t numerator, int64_t divisor, int64_t* remainder);

#ifdef __cplusplus
}
#endif
