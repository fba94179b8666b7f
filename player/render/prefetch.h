// A hint that memory will be read soon, for records the scan reaches in an
// order the processor cannot foresee (edges by start row, active edges by
// x). Nothing where the compiler offers no such hint; it never changes a
// result.
#pragma once

namespace lmr {

inline void PrefetchForRead(const void* address) {
#if defined(__GNUC__) || defined(__clang__)
  __builtin_prefetch(address);
#else
  (void)address;
#endif
}

}  // namespace lmr
