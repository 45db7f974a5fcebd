/* libtermkey's list of drivers names a terminfo driver first; Windows has no
 * terminfo, so this one never starts (a driver that makes nothing is passed
 * over) and the CSI driver reads every key. */
#include <stddef.h>

#include "termkey-internal.h"

static void *no_terminfo(TermKey *tk, const char *term) {
  (void)tk;
  (void)term;
  return NULL;
}

struct TermKeyDriver termkey_driver_ti = {
    .name = "terminfo (none on Windows)",
    .new_driver = no_terminfo,
};
