// operator new and delete on the C runtime's heap. The plain forms cannot
// throw (our code is built without exceptions), so running out of memory
// there ends the program, as an uncaught bad_alloc would; the player
// allocates with the nothrow forms and skips what it cannot build.
#include <stdlib.h>

#include <new>

#include "runtime/fatal_error.h"

namespace {

void* allocate(std::size_t size) {
  void* block = malloc(size ? size : 1);
  if (!block) lmr_runtime::fatalError("out of memory");
  return block;
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return malloc(size ? size : 1); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return malloc(size ? size : 1); }

void operator delete(void* block) noexcept { free(block); }
void operator delete[](void* block) noexcept { free(block); }
void operator delete(void* block, std::size_t) noexcept { free(block); }
void operator delete[](void* block, std::size_t) noexcept { free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { free(block); }
