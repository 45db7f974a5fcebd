// The kit sets the terminal up itself, in a file of another extension.
#include <termios.h>
