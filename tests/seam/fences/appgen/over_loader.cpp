// A program that includes the other program's module and a layer beside it.
#include "loader/flow.h"
#include "vga/primitives.h"
