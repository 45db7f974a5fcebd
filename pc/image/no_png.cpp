// The PNG writer of a build without libpng (the web's): the page draws the
// screen itself, so snapshots there hold the screen's bytes only.
#include "pc/image/image.h"

namespace pc::image {

bool WritesPng() { return false; }

bool WritePng(const std::string&, const Picture&, Packing) { return false; }

bool WriteRgbaPng(const std::string&, int, int, const std::vector<std::uint8_t>&) { return false; }

}  // namespace pc::image
