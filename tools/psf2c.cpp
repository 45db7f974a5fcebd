// psf2c SYMBOL INPUT.psf OUTPUT.cpp
// Turns an uncompressed 8 x 16 console font (PSF version 1 or 2) into a C++
// source holding its first 256 glyphs, 16 bytes each (top row first, bit 7 the
// leftmost pixel), as mvt::data::SYMBOL. The glyphs must be in code page 437
// order: where the font carries a Unicode table, a few telling glyphs are
// checked against it, so that a font in another order fails the build.
#include <cstdint>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "pc/cp437.h"
#include "tools/tool_io.h"

namespace {

constexpr int kGlyphs = 256;
constexpr int kWidth = 8;
constexpr int kHeight = 16;

struct Font {
  std::size_t glyphOffset = 0;
  std::size_t glyphCount = 0;
  std::size_t bytesPerGlyph = 0;
  int width = 0, height = 0;
  std::map<int, std::set<std::uint32_t>> unicode;  // glyph -> code points
};

std::uint32_t Le32(const std::vector<unsigned char>& b, std::size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

// PSF1: 2-byte magic, mode, glyph height; 256 or 512 glyphs of one byte a row;
// with mode bit 1, a table of 16-bit code points per glyph, ending in FFFFh.
bool ReadPsf1(const std::vector<unsigned char>& b, Font& f) {
  if (b.size() < 4 || b[0] != 0x36 || b[1] != 0x04) return false;
  const int mode = b[2];
  f.height = b[3];
  f.width = 8;
  f.bytesPerGlyph = f.height;
  f.glyphCount = (mode & 0x01) ? 512 : 256;
  f.glyphOffset = 4;
  std::size_t at = f.glyphOffset + f.glyphCount * f.bytesPerGlyph;
  if ((mode & 0x02) == 0) return true;
  for (std::size_t g = 0; g < f.glyphCount && at + 1 < b.size(); ++g) {
    bool inSequence = false;
    while (at + 1 < b.size()) {
      const std::uint32_t cp = b[at] | (b[at + 1] << 8);
      at += 2;
      if (cp == 0xFFFF) break;
      if (cp == 0xFFFE) inSequence = true;
      if (!inSequence) f.unicode[static_cast<int>(g)].insert(cp);
    }
  }
  return true;
}

// PSF2: 32-byte header of little-endian words; the Unicode table holds UTF-8
// strings per glyph, ending in FFh, FEh starting sequences.
bool ReadPsf2(const std::vector<unsigned char>& b, Font& f) {
  if (b.size() < 32 || Le32(b, 0) != 0x864AB572u) return false;
  const std::uint32_t headerSize = Le32(b, 8);
  const std::uint32_t flags = Le32(b, 12);
  f.glyphCount = Le32(b, 16);
  f.bytesPerGlyph = Le32(b, 20);
  f.height = static_cast<int>(Le32(b, 24));
  f.width = static_cast<int>(Le32(b, 28));
  f.glyphOffset = headerSize;
  std::size_t at = f.glyphOffset + f.glyphCount * f.bytesPerGlyph;
  if ((flags & 0x01) == 0) return true;
  for (std::size_t g = 0; g < f.glyphCount && at < b.size(); ++g) {
    bool inSequence = false;
    while (at < b.size()) {
      if (b[at] == 0xFF) {
        ++at;
        break;
      }
      if (b[at] == 0xFE) {
        inSequence = true;
        ++at;
        continue;
      }
      const pc::cp437::Utf8Char c =
          pc::cp437::DecodeUtf8(std::string_view(reinterpret_cast<const char*>(b.data()) + at, b.size() - at));
      // A malformed byte stands for no code point; what follows it is read afresh.
      at += c.length == 0 ? 1 : c.length;
      if (c.length != 0 && !inSequence) f.unicode[static_cast<int>(g)].insert(static_cast<std::uint32_t>(c.code));
    }
  }
  return true;
}

int Convert(const std::string& symbol, const std::string& input, const std::string& output) {
  const std::vector<unsigned char> bytes = tools::ReadFile(input);
  Font font;
  if (!ReadPsf1(bytes, font) && !ReadPsf2(bytes, font)) {
    std::cerr << "psf2c: " << input << " is not a PSF font\n";
    return 1;
  }
  if (font.width != kWidth || font.height != kHeight || font.glyphCount < kGlyphs ||
      font.bytesPerGlyph != kHeight || font.glyphOffset + kGlyphs * font.bytesPerGlyph > bytes.size()) {
    std::cerr << "psf2c: " << input << " is not an 8 x 16 font of at least 256 glyphs\n";
    return 1;
  }
  // Glyphs that tell code page 437 from the other orders a console font comes in.
  const std::pair<int, std::uint32_t> landmarks[] = {
      {0x01, 0x263A}, {0x41, 0x0041}, {0x7F, 0x2302}, {0x82, 0x00E9}, {0xB0, 0x2591},
      {0xC9, 0x2554}, {0xDB, 0x2588}, {0xE1, 0x00DF}, {0xFE, 0x25A0},
  };
  if (!font.unicode.empty()) {
    for (const auto& [glyph, cp] : landmarks) {
      if (font.unicode[glyph].count(cp) == 0) {
        std::cerr << "psf2c: glyph " << glyph << " of " << input << " is not U+" << std::hex << cp
                  << ": the font is not in code page 437 order\n";
        return 1;
      }
    }
  }

  std::ostringstream out;
  out << "// Generated from " << input << " by tools/psf2c. Do not edit.\n"
      << "#include <cstddef>\n"
      << "namespace mvt::data {\n"
      << "extern const unsigned char " << symbol << "[];\n"
      << "extern const std::size_t " << symbol << "Size;\n"
      << "alignas(16) const unsigned char " << symbol << "[] = {";
  for (int g = 0; g < kGlyphs; ++g) {
    out << "\n  ";
    for (int row = 0; row < kHeight; ++row) {
      out << static_cast<unsigned>(bytes[font.glyphOffset + g * font.bytesPerGlyph + row]) << ",";
    }
  }
  out << "\n};\n"
      << "const std::size_t " << symbol << "Size = " << kGlyphs * kHeight << ";\n"
      << "}  // namespace mvt::data\n";
  tools::WriteFile(output, out.str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: psf2c SYMBOL INPUT.psf OUTPUT.cpp\n";
    return 2;
  }
  return tools::Guarded("psf2c", argv[2], [&] { return Convert(argv[1], argv[2], argv[3]); });
}
