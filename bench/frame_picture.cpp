// Draws a mode-13h snapshot (NAME.frame and NAME.dac, as the headless
// machine writes them) as a PNG, each pixel a square of SCALE x SCALE, or
// at WIDTHxHEIGHT through the window's sharp scale (whole factors, then one
// smooth step), as the window and the page draw it:
//   mvt_frame_picture SCALE|WIDTHxHEIGHT NAME.frame NAME.dac OUT.png
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/snapshot_file.h"
#include "pc/image/image.h"
#include "pc/window/layout.h"

int main(int argc, char** argv) {
  using namespace pc::image;
  int width = 0, height = 0;
  if (argc == 5) {
    char* end = nullptr;
    const long first = std::strtol(argv[1], &end, 10);
    if (*end == 'x') {
      width = static_cast<int>(first);
      height = static_cast<int>(std::strtol(end + 1, &end, 10));
    } else if (first >= 1 && first <= 8) {
      width = kFrameWidth * static_cast<int>(first);
      height = kFrameHeight * static_cast<int>(first);
    }
    if (*end != 0) width = 0;
  }
  if (width < kFrameWidth || height < kFrameHeight || width > 4096 || height > 4096) {
    std::fprintf(stderr, "usage: mvt_frame_picture SCALE(1-8)|WIDTHxHEIGHT NAME.frame NAME.dac OUT.png\n");
    return 2;
  }
  const auto frame = ReadSnapshotFile(argv[2], kFrameWidth * kFrameHeight);
  const auto dac = ReadSnapshotFile(argv[3], 768);
  std::vector<std::uint32_t> pixels(kFrameWidth * kFrameHeight);
  DrawFrame(frame.data(), DacColours(dac.data()), pixels.data(), kFrameWidth);
  std::vector<std::uint32_t> scaled(static_cast<std::size_t>(width) * height);
  pc::window::ScaleInto(pixels.data(), kFrameWidth, kFrameHeight, scaled.data(), width, {0, 0, width, height});
  if (!WritePng(argv[4], ToPicture(scaled.data(), width, height, width))) {
    std::fprintf(stderr, "cannot write %s\n", argv[4]);
    return 1;
  }
  return 0;
}
