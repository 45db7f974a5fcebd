// Small fonts in the loader's font format, for tests.
#pragma once

#include <cstdint>
#include <vector>

namespace loader::testing {

struct GlyphRecord {
  std::uint8_t code, width, height;
  std::vector<std::uint8_t> pixels;  // width x height, row by row
};

inline std::vector<std::uint8_t> MakeFont(const std::vector<GlyphRecord>& glyphs) {
  std::vector<std::uint8_t> font(20, 0);
  for (const GlyphRecord& g : glyphs) {
    font.push_back(g.code);
    font.push_back(g.width);
    font.push_back(g.height);
    font.insert(font.end(), g.pixels.begin(), g.pixels.end());
  }
  return font;
}

}  // namespace loader::testing
