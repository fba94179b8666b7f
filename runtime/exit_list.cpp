#include "runtime/exit_list.h"

#include <stdlib.h>

// The linker gathers the static constructors into one list between these
// symbols: a -1 first, the constructors, a null last.
extern "C" void (*__CTOR_LIST__[])();

namespace {

using ExitFunction = void (*)();

ExitFunction* exitFunctions = nullptr;
int exitCount = 0;
int exitCapacity = 0;

}  // namespace

// Registers a function to run at the end. It answers non-zero when no
// memory is left for the entry: the function then never runs, which only
// skips a clean-up at the very end.
extern "C" int atexit(ExitFunction function) {
  if (exitCount == exitCapacity) {
    int capacity = exitCapacity ? exitCapacity * 2 : 16;
    void* grown = realloc(exitFunctions, sizeof(ExitFunction) * capacity);
    if (!grown) return -1;
    exitFunctions = static_cast<ExitFunction*>(grown);
    exitCapacity = capacity;
  }
  exitFunctions[exitCount++] = function;
  return 0;
}

namespace lmr_runtime {

// The compiler files each object's constructor in the order the objects
// should be destroyed, so they run from the end of the list.
void runConstructors() {
  int count = 0;
  while (__CTOR_LIST__[count + 1]) ++count;
  for (int i = count; i >= 1; --i) __CTOR_LIST__[i]();
}

// A function may register another while the list runs: each is taken off
// before it is called, so the new one runs next.
void runExitList() {
  while (exitCount > 0) exitFunctions[--exitCount]();
  free(exitFunctions);
  exitFunctions = nullptr;
  exitCapacity = 0;
}

}  // namespace lmr_runtime
