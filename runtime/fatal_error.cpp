/*
 * Writes the reason to the debugger's output, then aborts the process.
 */
#include "runtime/fatal_error.h"

#include <stdlib.h>
#include <windows.h>

namespace lmr_runtime {

void fatalError(const char* what) {
  OutputDebugStringA(what);
  abort();
}

}  // namespace lmr_runtime
