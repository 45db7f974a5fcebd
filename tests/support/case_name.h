// Readable names for the cases of a parameterised test: printable, short and
// the same in every build (what gtest prints of a case by default is its raw
// bytes, addresses among them).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace test_support {

// The words of `label`, each capitalised, with everything but letters and
// digits left out ("e acute" -> "EAcute"), at most `longest` characters.
inline std::string CaseName(std::string_view label, std::size_t longest = 48) {
  std::string name;
  bool word_start = true;
  for (const char c : label) {
    const bool lower = c >= 'a' && c <= 'z', upper = c >= 'A' && c <= 'Z', digit = c >= '0' && c <= '9';
    if (!lower && !upper && !digit) {
      word_start = true;
      continue;
    }
    name += word_start && lower ? static_cast<char>(c - 'a' + 'A') : c;
    word_start = false;
  }
  return name.substr(0, longest);
}

}  // namespace test_support
