// The five full-screen images and the logo lines taken from the title.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "pc/memory.h"

namespace appgen {

// 80 x 25 cells, row-major, each a character byte and an attribute byte.
using TextScreenImage = std::span<const std::uint8_t, pc::kTextPageBytes>;

TextScreenImage TitleScreen();
TextScreenImage ApplicantScreen();
TextScreenImage RoleMenuScreen();
TextScreenImage ClosingScreen();
TextScreenImage NotesScreen();

// The logo in the file header: 11 lines of 78 characters, line k (1..11)
// being columns 2 to 79 of row 3 + k of the title screen.
inline constexpr int kLogoLines = 11;
inline constexpr int kLogoWidth = 78;
std::string_view LogoLine(int k);

}  // namespace appgen
