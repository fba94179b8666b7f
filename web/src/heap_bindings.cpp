// The module's own memory figure for the leak test and the long run: the
// bytes its allocator has handed out and not had back (with the
// allocator's own chunk heads). Freed chunks kept for reuse do not count,
// so every player made and deleted leaves it where it was.
#include <emscripten/bind.h>
#include <malloc.h>

#include <cstdint>

EMSCRIPTEN_BINDINGS(lumora_heap) {
  emscripten::function("heapInUse", +[]() { return static_cast<uint32_t>(mallinfo().uordblks); });
}
