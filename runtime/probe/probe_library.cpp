// The runtime probe DLL: what the runtime does for a DLL, made visible to
// the test that loads it. A static object's constructor marks the load;
// a function-local static's destructor, registered through atexit when
// first used, tells the test when the DLL unloads.
#include <stdint.h>
#include <windows.h>

#include <new>

namespace {

bool constructed = false;

struct MarkLoad {
  MarkLoad() { constructed = true; }
};
MarkLoad markLoad;

using UnloadCallback = void (*)();

struct UnloadWatch {
  UnloadCallback callback = nullptr;
  ~UnloadWatch() {
    if (callback) callback();
  }
};

UnloadWatch& unloadWatch() {
  static UnloadWatch watch;
  return watch;
}

}  // namespace

extern "C" {

int probeConstructed() { return constructed ? 1 : 0; }

void probeWatchUnload(UnloadCallback callback) { unloadWatch().callback = callback; }

// 64-bit division as the compiler emits it (on i686 a call of the
// runtime's division routines).
int64_t probeDivide(int64_t numerator, int64_t divisor) { return numerator / divisor; }
int64_t probeRemainder(int64_t numerator, int64_t divisor) { return numerator % divisor; }

// A nothrow new of more than the heap can give answers null. The size
// comes from the caller, so the compiler cannot see it.
int probeNothrowNewFails(size_t size) {
  char* block = new (std::nothrow) char[size];
  bool failed = block == nullptr;
  delete[] block;
  return failed ? 1 : 0;
}

// A frame of many pages, touched from its far end first: only a stack
// probe that walks every page down to it lets this run.
int probeDeepStack(int seed) {
  volatile char frame[64 * 1024];
  frame[0] = static_cast<char>(seed);
  frame[sizeof frame - 1] = static_cast<char>(seed + 1);
  return frame[0] + frame[sizeof frame - 1];
}

}  // extern "C"

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
