// Code page 437 and Unicode.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pc::window {

char32_t Cp437ToUnicode(std::uint8_t ch);
std::string Cp437ToUtf8(std::string_view text);
// Printable text to code page 437; characters it lacks are dropped.
std::string Utf8ToCp437(std::string_view text);

}  // namespace pc::window
