// The end of a program that cannot go on: a C++ operation that would have
// thrown (our code is built without exceptions) or a call of a pure
// virtual function. It says why to a debugger, then aborts, as an
// exception nobody catches would.
#pragma once

namespace lmr_runtime {

[[noreturn]] void fatalError(const char* what);

}  // namespace lmr_runtime
