// The player, over AdPlug by design, includes the intro.
#include <adplug/opl.h>

#include "loader/flow.h"
