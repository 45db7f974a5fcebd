/* The tables the YM3812 emulation computes with sin, pow and log10 as it
   starts, and the loader's copper bar positions for every frame count,
   printed one number a line: built once with the host's C library and once
   with musl's maths (the Windows build's), the two lists must be the same.
   The emulation's source is included whole, for its own table code. */
#include <math.h>
#include <stdio.h>

#include FMOPL_C

int main(void) {
  if (!OPLOpenTable()) return 1;
  for (int t = 0; t < TL_MAX * 2; t++) printf("%d\n", TL_TABLE[t]);
  for (int s = 0; s < SIN_ENT * 4; s++) printf("%d\n", (int)(SIN_TABLE[s] - TL_TABLE));
  for (int i = 0; i < 2 * EG_ENT + 1; i++) printf("%d\n", ENV_CURVE[i]);
  for (int i = 0; i < AMS_ENT * 2; i++) printf("%d\n", AMS_TABLE[i]);
  for (int i = 0; i < VIB_ENT * 2; i++) printf("%d\n", VIB_TABLE[i]);
  /* The bars of the first scene at every 16-bit frame count. */
  for (int n = -32768; n <= 32767; n++) printf("%d\n", (int)(trunc(sin(0.1 * n) * 5 * 10) + 80));
  return 0;
}
