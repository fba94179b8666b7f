// The few pieces of the C++ runtime that code built without exceptions
// and run-time type information still calls: the nothrow tag, the pure
// virtual trap, and the standard library's reports of misuse (a string
// or vector grown past its size limit, an index out of range, an empty
// std::function called), which end the program instead of throwing.
#include <functional>
#include <new>
#include <string>

#include "runtime/fatal_error.h"

using lmr_runtime::fatalError;

namespace std {

const nothrow_t nothrow{};

void __throw_bad_alloc() { fatalError("out of memory"); }
void __throw_bad_array_new_length() { fatalError("array length out of range"); }
void __throw_length_error(const char* what) { fatalError(what); }
void __throw_logic_error(const char* what) { fatalError(what); }
void __throw_out_of_range(const char* what) { fatalError(what); }
void __throw_out_of_range_fmt(const char* what, ...) { fatalError(what); }
void __throw_invalid_argument(const char* what) { fatalError(what); }
void __throw_bad_function_call() { fatalError("empty function called"); }

}  // namespace std

extern "C" void __cxa_pure_virtual() { fatalError("pure virtual function called"); }
