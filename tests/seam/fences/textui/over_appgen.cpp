// The kit includes the program that uses it.
#include "appgen/answers.h"
