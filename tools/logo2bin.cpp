// logo2bin INPUT OUTPUT.bin
// Converts the loader's logo grid into its 902-byte image: two bytes 30, 30,
// then 30 x 30 palette indexes, row-major.
//
// The grid is written as the logo appears on the screen: 30 rows of 30
// pixels, top row first, each pixel two hex digits (a palette index) or ".."
// for transparent, pixels separated by blanks; '#' starts a comment line.
// The loader draws the image transposed (an image row runs across the
// screen as a column), so the converter stores screen column c as image
// row c: the logo comes out upright.
//
// Only transparent, the title scene's grey ramp and white (16..31) and its
// two moving red gradients (51..149, 151..249) are accepted: every other
// entry is black or unrelated there.
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/tool_io.h"

namespace {

constexpr int kSize = 30;

std::string g_input;

[[noreturn]] void Fail(int line, const std::string& message) {
  std::cerr << "logo2bin: " << g_input;
  if (line > 0) std::cerr << ":" << line;
  std::cerr << ": " << message << "\n";
  std::exit(1);
}

bool Allowed(int v) { return v == 0 || (v >= 16 && v <= 31) || (v >= 51 && v <= 149) || (v >= 151 && v <= 249); }

int HexDigit(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  return -1;
}

int Convert(const std::string& input, const std::string& output) {
  g_input = input;
  std::istringstream in(tools::ReadText(input));

  std::vector<std::vector<int>> screen;  // [row][column] as shown
  std::string raw;
  int line = 0;
  while (std::getline(in, raw)) {
    ++line;
    std::istringstream words(raw);
    std::string token;
    if (!(words >> token) || token[0] == '#') continue;
    if (static_cast<int>(screen.size()) == kSize) Fail(line, "more than 30 rows");
    std::vector<int> row;
    do {
      int v = 0;
      if (token == "..") {
        v = 0;
      } else if (token.size() == 2 && HexDigit(token[0]) >= 0 && HexDigit(token[1]) >= 0) {
        v = HexDigit(token[0]) * 16 + HexDigit(token[1]);
      } else {
        Fail(line, "\"" + token + "\" is not a pixel (two hex digits or \"..\")");
      }
      if (!Allowed(v))
        Fail(line, "palette index " + std::to_string(v) + " in column " + std::to_string(row.size() + 1) +
                       " is not grey (16..31), moving red (51..149, 151..249) or transparent");
      row.push_back(v);
    } while (words >> token);
    if (static_cast<int>(row.size()) != kSize)
      Fail(line, "row " + std::to_string(screen.size() + 1) + " has " + std::to_string(row.size()) +
                     " pixels, expected 30");
    screen.push_back(row);
  }
  if (static_cast<int>(screen.size()) != kSize)
    Fail(0, "the logo has " + std::to_string(screen.size()) + " rows, expected 30");

  std::vector<unsigned char> image;
  image.push_back(kSize);
  image.push_back(kSize);
  for (int column = 0; column < kSize; ++column)
    for (int row = 0; row < kSize; ++row) image.push_back(static_cast<unsigned char>(screen[row][column]));

  tools::WriteFile(output, image.data(), image.size());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: logo2bin INPUT OUTPUT.bin\n";
    return 2;
  }
  return tools::Guarded("logo2bin", argv[1], [&] { return Convert(argv[1], argv[2]); });
}
