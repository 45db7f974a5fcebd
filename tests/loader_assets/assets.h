// The loader's data as its build embeds it, and a reader for the font's records.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "loader/assets.h"

namespace loader_assets {

struct GlyphRecord {
  int code = 0;
  int width = 0;
  int height = 0;
  std::span<const unsigned char> pixels;
  int Pixel(int row, int column) const { return pixels[static_cast<std::size_t>(row * width + column)]; }
};

// Walks the records after the 20-byte header the way the loader does; a
// record running past the end of the block is returned cut short, so that a
// test can see it instead of reading past the data.
inline std::vector<GlyphRecord> FontRecords(std::span<const unsigned char> block, std::size_t* end = nullptr) {
  std::vector<GlyphRecord> records;
  std::size_t at = 20;
  while (at + 3 <= block.size()) {
    GlyphRecord g{block[at], block[at + 1], block[at + 2], {}};
    const std::size_t size = static_cast<std::size_t>(g.width * g.height);
    at += 3;
    g.pixels = block.subspan(at, std::min(size, block.size() - at));
    at += size;
    records.push_back(g);
  }
  if (end) *end = at;
  return records;
}

inline std::span<const unsigned char> Font() { return {mvt::data::FontData, mvt::data::FontDataSize}; }

}  // namespace loader_assets
