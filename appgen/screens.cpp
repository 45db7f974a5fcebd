#include "appgen/screens.h"

#include <array>
#include <cstddef>
#include <string>

// The images, converted from the art at build time.
namespace mvt::data {
extern const unsigned char TitleScreenImage[];
extern const unsigned char ApplicantScreenImage[];
extern const unsigned char RoleMenuScreenImage[];
extern const unsigned char ClosingScreenImage[];
extern const unsigned char NotesScreenImage[];
extern const std::size_t TitleScreenImageSize;
extern const std::size_t ApplicantScreenImageSize;
extern const std::size_t RoleMenuScreenImageSize;
extern const std::size_t ClosingScreenImageSize;
extern const std::size_t NotesScreenImageSize;
}  // namespace mvt::data

namespace appgen {

namespace {

// The converter writes exactly one text page per image; anything else is a
// broken build, and the image is then not shown at all rather than read past.
TextScreenImage Image(const unsigned char* bytes, std::size_t size) {
  static const std::array<std::uint8_t, pc::kTextPageBytes> blank{};
  if (size != pc::kTextPageBytes) return TextScreenImage(blank);
  return TextScreenImage(bytes, pc::kTextPageBytes);
}

}  // namespace

TextScreenImage TitleScreen() { return Image(mvt::data::TitleScreenImage, mvt::data::TitleScreenImageSize); }
TextScreenImage ApplicantScreen() {
  return Image(mvt::data::ApplicantScreenImage, mvt::data::ApplicantScreenImageSize);
}
TextScreenImage RoleMenuScreen() {
  return Image(mvt::data::RoleMenuScreenImage, mvt::data::RoleMenuScreenImageSize);
}
TextScreenImage ClosingScreen() {
  return Image(mvt::data::ClosingScreenImage, mvt::data::ClosingScreenImageSize);
}
TextScreenImage NotesScreen() { return Image(mvt::data::NotesScreenImage, mvt::data::NotesScreenImageSize); }

std::string_view LogoLine(int k) {
  static const std::array<std::string, kLogoLines> lines = [] {
    std::array<std::string, kLogoLines> out;
    const TextScreenImage title = TitleScreen();
    for (int line = 1; line <= kLogoLines; ++line) {
      const int row = 3 + line;
      for (int column = 2; column <= 79; ++column) {
        out[line - 1].push_back(static_cast<char>(title[2 * (80 * (row - 1) + (column - 1))]));
      }
    }
    return out;
  }();
  return lines[k - 1];
}

}  // namespace appgen
