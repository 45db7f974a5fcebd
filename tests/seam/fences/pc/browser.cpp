// The browser outside the web backend.
#include <emscripten.h>
