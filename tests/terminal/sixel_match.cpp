// sixel_match: how closely a terminal window's picture (a PNG grabbed from
// the X server) shows one of the loader's headless frames, scaled and placed
// as the terminal backend places its sixel image.
//   sixel_match GRAB.png COLUMNS ROWS CELL_WIDTH CELL_HEIGHT SNAPSHOT...
//   sixel_match colours GRAB.png     prints how many colours it has
// SNAPSHOT is a headless snapshot's name (NAME.frame and NAME.dac beside
// it). Prints the best one's name and the share of the image's pixels that
// match it, and "black" with the share of the area around the image that is
// black; exit code 1 when a file cannot be read.
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "bench/snapshot_file.h"
#include "pc/memory.h"
#include "pc/terminal/pixels.h"
#include "pc/terminal/sixel_fit.h"

namespace {

// A DAC level as the terminal shows it: sent in percent, taken back to 8 bits.
int Shown(int level) {
  const int percent = (level * 100 + 31) / 63;
  return (percent * 255 + 50) / 100;
}

bool ReadPng(const char* path, std::vector<std::uint8_t>& rgb, int& width, int& height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path)) return false;
  image.format = PNG_FORMAT_RGB;
  rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return false;
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  return true;
}

bool Near(const std::uint8_t* a, int r, int g, int b) {
  return std::abs(a[0] - r) <= 3 && std::abs(a[1] - g) <= 3 && std::abs(a[2] - b) <= 3;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::uint8_t> grab;
  int width = 0, height = 0;
  if (argc == 3 && std::string(argv[1]) == "colours") {
    if (!ReadPng(argv[2], grab, width, height)) return 1;
    std::set<std::uint32_t> colours;
    for (std::size_t i = 0; i + 2 < grab.size(); i += 3) colours.insert(grab[i] << 16 | grab[i + 1] << 8 | grab[i + 2]);
    std::printf("%zu\n", colours.size());
    return 0;
  }
  if (argc < 7) {
    std::fprintf(stderr, "usage: sixel_match GRAB.png COLUMNS ROWS CELL_WIDTH CELL_HEIGHT SNAPSHOT...\n");
    return 2;
  }
  if (!ReadPng(argv[1], grab, width, height)) return 1;
  const pc::terminal::CellPixels cell{std::atoi(argv[4]), std::atoi(argv[5])};
  const pc::terminal::SixelPlace place = pc::terminal::PlaceSixel(std::atoi(argv[2]), std::atoi(argv[3]), cell, 0, 0);
  const int x0 = place.left * cell.width, y0 = place.top * cell.height;
  const int w = place.fit.width, h = place.fit.height;
  if (place.fit.factor == 0 || x0 + w > width || y0 + h > height) {
    std::fprintf(stderr, "sixel_match: the image does not fit the grab\n");
    return 1;
  }

  std::string best;
  double bestShare = -1;
  for (int k = 6; k < argc; ++k) {
    const std::string name = argv[k];
    const auto frame = ReadSnapshotFile((name + ".frame").c_str(), pc::kFrameBytes);
    const auto dac = ReadSnapshotFile((name + ".dac").c_str(), 768);
    const std::vector<std::uint8_t> scaled = pc::terminal::ScaleFrame(frame.data(), place.fit.factor);
    long same = 0;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const std::uint8_t* entry = dac.data() + 3 * scaled[static_cast<std::size_t>(y) * w + x];
        const std::uint8_t* shown = grab.data() + 3 * (static_cast<std::size_t>(y0 + y) * width + x0 + x);
        if (Near(shown, Shown(entry[0]), Shown(entry[1]), Shown(entry[2]))) ++same;
      }
    }
    const double share = static_cast<double>(same) / (static_cast<double>(w) * h);
    if (share > bestShare) {
      bestShare = share;
      best = name;
    }
  }
  long black = 0, around = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (x >= x0 && x < x0 + w && y >= y0 && y < y0 + h) continue;
      ++around;
      const std::uint8_t* p = grab.data() + 3 * (static_cast<std::size_t>(y) * width + x);
      if (p[0] == 0 && p[1] == 0 && p[2] == 0) ++black;
    }
  }
  std::printf("%s %.4f\nblack %.4f\n", best.c_str(), bestShare,
              around == 0 ? 1.0 : static_cast<double>(black) / static_cast<double>(around));
  return 0;
}
