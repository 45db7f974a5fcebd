// pixel_match: how closely a terminal window's picture (a PNG grabbed from
// the X server) shows one of the loader's headless frames, placed as the
// terminal backend places it.
//   pixel_match sixel GRAB.png COLUMNS ROWS CELL_WIDTH CELL_HEIGHT SNAPSHOT...
//       the sixel image: the frame scaled as the backend scales it, each
//       pixel the DAC's colour as sent in percent
//   pixel_match kitty GRAB.png COLUMNS ROWS SNAPSHOT...
//       the kitty area (cells the grab's size over COLUMNS x ROWS): the
//       middle of each frame pixel as the terminal scaled it
//   pixel_match colours GRAB.png
//       how many colours it has
//   pixel_match black GRAB.png
//       the share of its pixels that are black
// SNAPSHOT is a headless snapshot's name (NAME.frame and NAME.dac beside
// it). Prints the best one's name and the share of the pixels compared that
// match it, then "black" and the share of the rest of the grab that is
// black; exit code 1 when a file cannot be read.
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "bench/snapshot_file.h"
#include "pc/display.h"
#include "pc/memory.h"
#include "pc/terminal/pixels.h"
#include "pc/terminal/sixel_fit.h"

namespace {

struct Grab {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;
  const std::uint8_t* At(int x, int y) const { return rgb.data() + 3 * (static_cast<std::size_t>(y) * width + x); }
};

bool ReadPng(const char* path, Grab& grab) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path)) return false;
  image.format = PNG_FORMAT_RGB;
  grab.rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, grab.rgb.data(), 0, nullptr)) return false;
  grab.width = static_cast<int>(image.width);
  grab.height = static_cast<int>(image.height);
  return true;
}

// A DAC level as a sixel terminal shows it: sent in percent, back to 8 bits.
int SixelLevel(int level) {
  const int percent = (level * 100 + 31) / 63;
  return (percent * 255 + 50) / 100;
}

bool Near(const std::uint8_t* a, const int (&b)[3], int tolerance) {
  for (int c = 0; c < 3; ++c)
    if (std::abs(a[c] - b[c]) > tolerance) return false;
  return true;
}

// The rectangle of the grab the picture takes.
struct Area {
  int x = 0, y = 0, width = 0, height = 0;
};

// Compares each snapshot through `matches` (frame, DAC, how many compared
// and matched) and prints the best, and the black around `area`.
int Report(const Grab& grab, const Area& area, char** names, int count,
           const std::function<void(const std::uint8_t*, const std::uint8_t*, long&, long&)>& matches) {
  std::string best;
  double bestShare = -1;
  for (int k = 0; k < count; ++k) {
    const std::string name = names[k];
    const auto frame = ReadSnapshotFile((name + ".frame").c_str(), pc::kFrameBytes);
    const auto dac = ReadSnapshotFile((name + ".dac").c_str(), 768);
    long compared = 0, same = 0;
    matches(frame.data(), dac.data(), compared, same);
    const double share = compared == 0 ? 0 : static_cast<double>(same) / static_cast<double>(compared);
    if (share > bestShare) {
      bestShare = share;
      best = name;
    }
  }
  long black = 0, around = 0;
  for (int y = 0; y < grab.height; ++y) {
    for (int x = 0; x < grab.width; ++x) {
      if (x >= area.x && x < area.x + area.width && y >= area.y && y < area.y + area.height) continue;
      ++around;
      const std::uint8_t* p = grab.At(x, y);
      if (p[0] == 0 && p[1] == 0 && p[2] == 0) ++black;
    }
  }
  std::printf("%s %.4f\nblack %.4f\n", best.c_str(), bestShare,
              around == 0 ? 1.0 : static_cast<double>(black) / static_cast<double>(around));
  return 0;
}

int Sixel(const Grab& grab, int columns, int rows, pc::terminal::CellPixels cell, char** names, int count) {
  const pc::terminal::SixelPlace place = pc::terminal::PlaceSixel(columns, rows, cell, 0, 0);
  const Area area{place.left * cell.width, place.top * cell.height, place.fit.width, place.fit.height};
  if (place.fit.factor == 0 || area.x + area.width > grab.width || area.y + area.height > grab.height) {
    std::fprintf(stderr, "pixel_match: the image does not fit the grab\n");
    return 1;
  }
  return Report(grab, area, names, count,
                [&](const std::uint8_t* frame, const std::uint8_t* dac, long& compared, long& same) {
                  const std::vector<std::uint8_t> scaled = pc::terminal::ScaleFrame(frame, place.fit.factor);
                  for (int y = 0; y < area.height; ++y) {
                    for (int x = 0; x < area.width; ++x) {
                      const std::uint8_t* entry = dac + 3 * scaled[static_cast<std::size_t>(y) * area.width + x];
                      const int want[3] = {SixelLevel(entry[0]), SixelLevel(entry[1]), SixelLevel(entry[2])};
                      ++compared;
                      if (Near(grab.At(area.x + x, area.y + y), want, 3)) ++same;
                    }
                  }
                });
}

// The terminal scales the 320 x 200 frame with filtering: the middle of a
// frame pixel keeps its colour where its neighbours share it, so only
// pixels whose 3 x 3 neighbourhood is one colour are compared.
int Kitty(const Grab& grab, int columns, int rows, char** names, int count) {
  const pc::terminal::CellPixels cell{grab.width / columns, grab.height / rows};
  const pc::terminal::CellArea cells = pc::terminal::PlaceKitty(columns, rows, cell);
  const Area area{cells.left * cell.width, cells.top * cell.height, cells.columns * cell.width,
                  cells.rows * cell.height};
  return Report(
      grab, area, names, count, [&](const std::uint8_t* frame, const std::uint8_t* dac, long& compared, long& same) {
        for (int y = 1; y < 199; ++y) {
          for (int x = 1; x < 319; ++x) {
            const std::uint8_t colour = frame[y * 320 + x];
            bool uniform = true;
            for (int dy = -1; dy <= 1 && uniform; ++dy)
              for (int dx = -1; dx <= 1; ++dx) uniform = uniform && frame[(y + dy) * 320 + x + dx] == colour;
            if (!uniform) continue;
            const std::uint8_t* entry = dac + 3 * colour;
            const int want[3] = {pc::display::Expand(entry[0] & 63), pc::display::Expand(entry[1] & 63),
                                 pc::display::Expand(entry[2] & 63)};
            const int gx = area.x + (2 * x + 1) * area.width / 640, gy = area.y + (2 * y + 1) * area.height / 400;
            ++compared;
            if (Near(grab.At(gx, gy), want, 8)) ++same;
          }
        }
      });
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 2 ? argv[1] : "";
  Grab grab;
  if (!mode.empty() && !ReadPng(argv[2], grab)) return 1;
  if (mode == "colours" && argc == 3) {
    std::set<std::uint32_t> colours;
    for (std::size_t i = 0; i + 2 < grab.rgb.size(); i += 3)
      colours.insert(grab.rgb[i] << 16 | grab.rgb[i + 1] << 8 | grab.rgb[i + 2]);
    std::printf("%zu\n", colours.size());
    return 0;
  }
  if (mode == "black" && argc == 3) {
    long black = 0;
    for (std::size_t i = 0; i + 2 < grab.rgb.size(); i += 3)
      black += grab.rgb[i] + grab.rgb[i + 1] + grab.rgb[i + 2] == 0;
    std::printf("%.4f\n", static_cast<double>(black) / static_cast<double>(grab.rgb.size() / 3));
    return 0;
  }
  if (mode == "sixel" && argc >= 8)
    return Sixel(grab, std::atoi(argv[3]), std::atoi(argv[4]), {std::atoi(argv[5]), std::atoi(argv[6])}, argv + 7,
                 argc - 7);
  if (mode == "kitty" && argc >= 6) return Kitty(grab, std::atoi(argv[3]), std::atoi(argv[4]), argv + 5, argc - 5);
  std::fprintf(stderr,
               "usage: pixel_match sixel GRAB.png COLUMNS ROWS CELL_WIDTH CELL_HEIGHT SNAPSHOT...\n"
               "       pixel_match kitty GRAB.png COLUMNS ROWS SNAPSHOT...\n"
               "       pixel_match colours GRAB.png\n"
               "       pixel_match black GRAB.png\n");
  return 2;
}
