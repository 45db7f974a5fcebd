// font2bin INPUT OUTPUT.bin
// Converts the loader's font grids into its font block: a 20-byte header,
// then one record per glyph (code, width, height, width x height shades).
//
// The input is plain text:
//   # comment
//   name MVTSTEEL           the font's name, 8 characters, once
//   glyph 65 A              a glyph: its character code, then any label
//   ...............         its rows, top first: '.' background, 1..7 shades
//
// Every glyph of the loader's set must be there once, 15 x 19 (the double
// quote 17 x 19), and the space must be blank; anything else stops the build.
#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/tool_io.h"

namespace {

constexpr int kHeight = 19;
constexpr int kWidth = 15;
constexpr int kQuoteWidth = 17;
constexpr std::size_t kNameLength = 8;
constexpr std::size_t kHeaderSize = 20;
constexpr std::size_t kBlockSize = 15610;
constexpr unsigned char kFieldMark = 0xFE;

// The character codes the loader's font carries: the space, ! " # $ % &,
// * + , - ., the digits and :, =, ? @ A to Z [, and ].
bool InGlyphSet(int code) {
  return (code >= 32 && code <= 38) || (code >= 42 && code <= 46) ||
         (code >= 48 && code <= 58) || code == 61 ||
         (code >= 63 && code <= 91) || code == 93;
}

int ExpectedWidth(int code) { return code == '"' ? kQuoteWidth : kWidth; }

struct Glyph {
  int code = 0;
  int line = 0;  // of its "glyph" line, for messages
  std::vector<std::string> rows;
};

std::string g_input;  // file name, for messages

[[noreturn]] void Fail(int line, const std::string& message) {
  std::cerr << "font2bin: " << g_input;
  if (line > 0) std::cerr << ":" << line;
  std::cerr << ": " << message << "\n";
  std::exit(1);
}

std::string Trim(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  const auto last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

bool IsGridRow(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char ch) {
    return ch == '.' || (ch >= '0' && ch <= '9');
  });
}

std::string CodeName(int code) {
  std::string name = std::to_string(code);
  if (code > 32 && code < 127) name += std::string(" '") + static_cast<char>(code) + "'";
  return name;
}

int Convert(const std::string& input, const std::string& output) {
  g_input = input;
  std::istringstream in(tools::ReadText(input));

  std::string name;
  std::vector<Glyph> glyphs;
  std::string raw;
  int line = 0;
  bool in_glyph = false;  // grid rows belong to the glyph above until a blank line
  while (std::getline(in, raw)) {
    ++line;
    const std::string text = Trim(raw);
    if (text.empty()) {
      in_glyph = false;
      continue;
    }
    if (text[0] == '#') continue;
    std::istringstream words(text);
    std::string word;
    words >> word;
    if (word == "name") {
      if (!name.empty()) Fail(line, "the font's name is given twice");
      words >> name;
      if (name.size() != kNameLength)
        Fail(line, "the font's name must be " + std::to_string(kNameLength) + " characters, not \"" +
                       name + "\"");
      continue;
    }
    if (word == "glyph") {
      int code = -1;
      if (!(words >> code)) Fail(line, "\"glyph\" needs a character code");
      if (!InGlyphSet(code)) Fail(line, "character code " + std::to_string(code) + " is not in the font's set");
      for (const Glyph& g : glyphs)
        if (g.code == code) Fail(line, "glyph " + CodeName(code) + " is given twice");
      glyphs.push_back({code, line, {}});
      in_glyph = true;
      continue;
    }
    if (IsGridRow(text)) {
      if (!in_glyph) Fail(line, "a grid row outside a glyph");
      for (char ch : text)
        if (ch != '.' && (ch < '1' || ch > '7'))
          Fail(line, std::string("shade '") + ch + "' is outside 1..7 ('.' is the background)");
      glyphs.back().rows.push_back(text);
      continue;
    }
    Fail(line, "cannot read \"" + text + "\"");
  }
  if (name.empty()) Fail(0, "the font's name is missing (a line \"name XXXXXXXX\")");

  // Every glyph of the set, in code order, each of its proper size.
  std::sort(glyphs.begin(), glyphs.end(), [](const Glyph& a, const Glyph& b) { return a.code < b.code; });
  for (int code = 32; code <= 93; ++code) {
    if (!InGlyphSet(code)) continue;
    if (std::none_of(glyphs.begin(), glyphs.end(), [code](const Glyph& g) { return g.code == code; }))
      Fail(0, "glyph " + CodeName(code) + " is missing");
  }
  for (Glyph& g : glyphs) {
    const int width = ExpectedWidth(g.code);
    if (static_cast<int>(g.rows.size()) != kHeight)
      Fail(g.line, "glyph " + CodeName(g.code) + " has " + std::to_string(g.rows.size()) + " rows, expected " +
                       std::to_string(kHeight));
    for (std::size_t r = 0; r < g.rows.size(); ++r)
      if (static_cast<int>(g.rows[r].size()) != width)
        Fail(g.line + 1 + static_cast<int>(r), "glyph " + CodeName(g.code) + " row " + std::to_string(r + 1) +
                                                   " is " + std::to_string(g.rows[r].size()) +
                                                   " pixels wide, expected " + std::to_string(width));
    if (g.code == ' ')
      for (const std::string& row : g.rows)
        if (row.find_first_not_of('.') != std::string::npos) Fail(g.line, "the space glyph must be blank");
  }

  std::vector<unsigned char> block;
  const std::string tag = "FNT", version = "01";
  block.push_back(kFieldMark);
  block.insert(block.end(), tag.begin(), tag.end());
  block.push_back(kFieldMark);
  block.insert(block.end(), version.begin(), version.end());
  block.push_back(kFieldMark);
  block.insert(block.end(), name.begin(), name.end());
  block.push_back(kFieldMark);
  // Three bytes after the fields: the number of glyphs and the common cell size.
  block.push_back(static_cast<unsigned char>(glyphs.size()));
  block.push_back(kWidth);
  block.push_back(kHeight);
  if (block.size() != kHeaderSize) Fail(0, "internal error: header is not 20 bytes");

  for (const Glyph& g : glyphs) {
    block.push_back(static_cast<unsigned char>(g.code));
    block.push_back(static_cast<unsigned char>(ExpectedWidth(g.code)));
    block.push_back(static_cast<unsigned char>(kHeight));
    for (const std::string& row : g.rows)
      for (char ch : row) block.push_back(ch == '.' ? 0 : static_cast<unsigned char>(ch - '0'));
  }
  if (block.size() != kBlockSize)
    Fail(0, "the font block is " + std::to_string(block.size()) + " bytes, expected " + std::to_string(kBlockSize));

  tools::WriteFile(output, block.data(), block.size());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: font2bin INPUT OUTPUT.bin\n";
    return 2;
  }
  return tools::Guarded("font2bin", argv[1], [&] { return Convert(argv[1], argv[2]); });
}
