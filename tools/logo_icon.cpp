// logo_icon OUTPUT_DIR
// Draws the loader's desktop icon from the logo the loader embeds, in the
// colours the title scene gives it once its gradient is revealed: the machine
// runs the scene's own palette code, and the logo's pixels are looked up in
// the DAC it leaves. Writes OUTPUT_DIR/hicolor/NxN/apps/mvt-loader.png for the
// sizes desktops ask for, and OUTPUT_DIR/hicolor/scalable/apps/mvt-loader.svg.
//
// The 30 x 30 logo stands in a 32 x 32 square with a blank border, so that
// 32, 64, 128 and 256 are whole multiples of its pixels; 16, 24 and 48 take
// each output pixel as the average of the square's pixels it covers.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "loader/assets.h"
#include "loader/title_scene.h"
#include "pc/headless/headless.h"
#include "pc/image/image.h"
#include "pc/ports.h"

namespace {

constexpr int kLogoSide = 30;
constexpr int kLogoHeaderBytes = 2;
constexpr int kSquare = 32;
constexpr int kBorder = (kSquare - kLogoSide) / 2;
constexpr int kSizes[] = {16, 24, 32, 48, 64, 128, 256};

struct Rgba {
  double r = 0, g = 0, b = 0, a = 0;  // colour premultiplied by coverage while averaging
};

// The DAC's 6-bit intensity as 8 bits, 63 giving 255.
std::uint8_t Intensity(std::uint8_t six) { return static_cast<std::uint8_t>((six * 255 + 31) / 63); }

// The logo as it appears on the screen, in the 32 x 32 square: (x, y), y down.
std::vector<std::array<std::uint8_t, 4>> Square() {
  pc::headless::Start();
  loader::ClearTitleEntries();
  loader::RevealTitleGradient();
  const std::uint8_t* dac = pc::Dac();
  std::vector<std::array<std::uint8_t, 4>> square(kSquare * kSquare, {0, 0, 0, 0});
  for (int i = 0; i < kLogoSide; ++i) {
    for (int j = 0; j < kLogoSide; ++j) {
      // Image rows run across the screen, image columns down it, as the loader draws it.
      const std::uint8_t v = mvt::data::LogoImage[kLogoHeaderBytes + kLogoSide * i + j];
      if (v == 0) continue;
      const int x = i + kBorder, y = j + kBorder;
      square[static_cast<std::size_t>(y * kSquare + x)] = {Intensity(dac[3 * v]), Intensity(dac[3 * v + 1]),
                                                           Intensity(dac[3 * v + 2]), 255};
    }
  }
  return square;
}

// Box filter: each output pixel averages the square's area it covers.
std::vector<std::uint8_t> Scaled(const std::vector<std::array<std::uint8_t, 4>>& square, int size) {
  std::vector<std::uint8_t> out(static_cast<std::size_t>(size) * size * 4);
  const double step = static_cast<double>(kSquare) / size;
  for (int oy = 0; oy < size; ++oy) {
    for (int ox = 0; ox < size; ++ox) {
      Rgba sum;
      double area = 0;
      const double x0 = ox * step, x1 = x0 + step, y0 = oy * step, y1 = y0 + step;
      for (int y = static_cast<int>(y0); y < kSquare && y < y1; ++y) {
        const double h = std::min<double>(y + 1, y1) - std::max<double>(y, y0);
        for (int x = static_cast<int>(x0); x < kSquare && x < x1; ++x) {
          const double w = (std::min<double>(x + 1, x1) - std::max<double>(x, x0)) * h;
          if (w <= 0) continue;
          const auto& p = square[static_cast<std::size_t>(y * kSquare + x)];
          const double alpha = p[3] / 255.0;
          sum.r += p[0] * alpha * w;
          sum.g += p[1] * alpha * w;
          sum.b += p[2] * alpha * w;
          sum.a += alpha * w;
          area += w;
        }
      }
      std::uint8_t* q = &out[static_cast<std::size_t>(oy * size + ox) * 4];
      if (sum.a > 0) {
        q[0] = static_cast<std::uint8_t>(sum.r / sum.a + 0.5);
        q[1] = static_cast<std::uint8_t>(sum.g / sum.a + 0.5);
        q[2] = static_cast<std::uint8_t>(sum.b / sum.a + 0.5);
      }
      q[3] = static_cast<std::uint8_t>(255.0 * sum.a / area + 0.5);
    }
  }
  return out;
}

// One square per logo pixel, edges kept sharp.
bool WriteSvg(const std::string& path, const std::vector<std::array<std::uint8_t, 4>>& square) {
  std::ofstream out(path);
  out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << kSquare << "\" height=\"" << kSquare
      << "\" viewBox=\"0 0 " << kSquare << ' ' << kSquare << "\" shape-rendering=\"crispEdges\">\n";
  for (int y = 0; y < kSquare; ++y) {
    for (int x = 0; x < kSquare; ++x) {
      const auto& p = square[static_cast<std::size_t>(y * kSquare + x)];
      if (p[3] == 0) continue;
      char colour[8];
      std::snprintf(colour, sizeof colour, "#%02x%02x%02x", p[0], p[1], p[2]);
      out << "<rect x=\"" << x << "\" y=\"" << y << "\" width=\"1\" height=\"1\" fill=\"" << colour << "\"/>\n";
    }
  }
  out << "</svg>\n";
  return static_cast<bool>(out.flush());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: logo_icon OUTPUT_DIR\n";
    return 2;
  }
  namespace fs = std::filesystem;
  const fs::path root = fs::path(argv[1]) / "hicolor";
  const auto square = Square();
  for (int size : kSizes) {
    const fs::path dir = root / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
    fs::create_directories(dir);
    if (!pc::image::WriteRgbaPng((dir / "mvt-loader.png").string(), size, size, Scaled(square, size))) {
      std::cerr << "logo_icon: cannot write " << (dir / "mvt-loader.png").string() << "\n";
      return 1;
    }
  }
  const fs::path scalable = root / "scalable" / "apps";
  fs::create_directories(scalable);
  if (!WriteSvg((scalable / "mvt-loader.svg").string(), square)) {
    std::cerr << "logo_icon: cannot write " << (scalable / "mvt-loader.svg").string() << "\n";
    return 1;
  }
  return 0;
}
