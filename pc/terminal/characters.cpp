#include "pc/terminal/characters.h"

#include <cstdint>
#include <utility>

#include "pc/cp437.h"

namespace pc::terminal {
namespace {

// Characters typed that have no exact form but one obvious look-alike.
constexpr std::pair<char32_t, std::uint8_t> kLookAlikes[] = {
    {0x03B2, 0xE1},  // Greek beta as the sharp s
    {0x03BC, 0xE6},  // Greek mu as the micro sign
    {0x2126, 0xEA},  // ohm sign as Omega
    {0x2205, 0xED},  // empty set as phi
    {0x2208, 0xEE},  // element of as epsilon
};

}  // namespace

std::optional<keyboard::Key> TypedCharacter(char32_t c) {
  if (c == 0 || c > 0x10FFFF) return std::nullopt;
  const int ch = cp437::FromUnicode(c);
  if (ch >= 0) return keyboard::Key{static_cast<std::uint8_t>(ch), 0};
  for (const auto& [from, to] : kLookAlikes) {
    if (from == c) return keyboard::Key{to, 0};
  }
  return std::nullopt;
}

}  // namespace pc::terminal
