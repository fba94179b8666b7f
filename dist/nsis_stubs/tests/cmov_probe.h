// Arithmetic that gcc compiles to conditional moves for the Pentium Pro
// (maximum, unsigned minimum, clamping, absolute values, inside a loop
// with calls), shared by the Win32 probe that the rewriter works on and
// the native build that says what it must print.
#pragma once

typedef void (*probe_out)(long value);

static int probe_clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

static void probe_run(probe_out out) {
  int top = -1000;
  unsigned least = ~0u;
  long sum = 0;
  for (int i = -300; i < 300; i++) {
    int v = (i * 7919) % 613;
    top = v > top ? v : top;
    least = (unsigned)v < least ? (unsigned)v : least;
    sum += probe_clamp(v, -100, 100) + (v < 0 ? -v : v);
    if ((i & 63) == 0) out(sum);
  }
  out(top);
  out((long)least);
  out(sum);
}
