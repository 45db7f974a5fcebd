// The VGA layer includes the intro it serves.
#include "loader/scroller.h"
