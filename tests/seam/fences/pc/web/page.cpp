// The web backend may reach the browser.
#include <emscripten.h>
