// A sixel decoder for the tests: the DCS sequence back into the register
// number of every pixel and the colours the registers were given.
#pragma once

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace terminal_test {

struct SixelPicture {
  int width = 0, height = 0;  // from the raster attributes
  std::vector<int> pixels;    // register numbers, -1 where nothing was painted
  std::map<int, std::vector<int>> defined;  // register -> r, g, b in percent, as sent
  bool painted_outside = false;             // a sixel bit beyond the raster's size
};

inline SixelPicture DecodeSixel(std::string_view s) {
  if (s.substr(0, 2) != "\x1bP" || s.substr(s.size() - 2) != "\x1b\\") throw std::runtime_error("not a DCS");
  std::size_t i = s.find('q');
  if (i == std::string_view::npos) throw std::runtime_error("no q");
  ++i;
  const std::size_t end = s.size() - 2;
  auto number = [&]() {
    int v = 0;
    bool any = false;
    while (i < end && s[i] >= '0' && s[i] <= '9') v = v * 10 + (s[i++] - '0'), any = true;
    if (!any) throw std::runtime_error("number expected at " + std::to_string(i));
    return v;
  };
  SixelPicture picture;
  int x = 0, y = 0, colour = 0;
  while (i < end) {
    const char c = s[i];
    if (c == '"') {
      ++i;
      std::vector<int> p;
      p.push_back(number());
      while (i < end && s[i] == ';') ++i, p.push_back(number());
      if (p.size() != 4) throw std::runtime_error("raster attributes");
      picture.width = p[2];
      picture.height = p[3];
      picture.pixels.assign(static_cast<std::size_t>(p[2]) * p[3], -1);
    } else if (c == '#') {
      ++i;
      colour = number();
      if (i < end && s[i] == ';') {
        std::vector<int> p;
        while (i < end && s[i] == ';') ++i, p.push_back(number());
        if (p.size() != 4 || p[0] != 2) throw std::runtime_error("colour definition");
        picture.defined[colour] = {p[1], p[2], p[3]};
      }
    } else if (c == '$') {
      ++i, x = 0;
    } else if (c == '-') {
      ++i, x = 0, y += 6;
    } else if (c == '!' || (c >= '?' && c <= '~')) {
      int count = 1;
      if (c == '!') ++i, count = number();
      if (i >= end || s[i] < '?' || s[i] > '~') throw std::runtime_error("sixel expected");
      const int bits = s[i++] - '?';
      for (int k = 0; k < count; ++k, ++x)
        for (int row = 0; row < 6; ++row) {
          if (!(bits >> row & 1)) continue;
          if (x >= picture.width || y + row >= picture.height) {
            picture.painted_outside = true;
            continue;
          }
          picture.pixels[static_cast<std::size_t>(y + row) * picture.width + x] = colour;
        }
    } else {
      throw std::runtime_error(std::string("unexpected byte ") + c);
    }
  }
  return picture;
}

}  // namespace terminal_test
