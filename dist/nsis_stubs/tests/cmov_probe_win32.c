// The Win32 probe: no C runtime (whose hand-written parts the rewriter
// rightly refuses), so that its code is only the probe's; prints the
// values as decimal numbers, each followed by a blank.
#include <windows.h>

#include "cmov_probe.h"

static void put(long n) {
  char text[16];
  int at = sizeof text;
  unsigned long u = n < 0 ? 0ul - (unsigned long)n : (unsigned long)n;
  text[--at] = ' ';
  do {
    text[--at] = (char)('0' + u % 10);
    u /= 10;
  } while (u != 0);
  if (n < 0) text[--at] = '-';
  DWORD written;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text + at, (DWORD)(sizeof text - at), &written, NULL);
}

void start(void) {
  probe_run(put);
  ExitProcess(0);
}
