// The VGA layer waits for a window's retrace itself.
#include <SDL2/SDL.h>
