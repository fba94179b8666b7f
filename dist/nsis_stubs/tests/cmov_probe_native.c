// What the Win32 probe must print, computed natively.
#include <stdio.h>

#include "cmov_probe.h"

static void put(long n) { printf("%ld ", n); }

int main(void) {
  probe_run(put);
  return 0;
}
