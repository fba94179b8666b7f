// What a program's start-up code does around its own code: static
// constructors before, and at the end the functions registered with
// atexit (the destructors of static objects among them), newest first.
// A library keeps its own list and runs it when it is unloaded, not when
// the process ends, since by then its code may be gone.
#pragma once

namespace lmr_runtime {

void runConstructors();
void runExitList();

}  // namespace lmr_runtime
