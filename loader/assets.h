// The data stored in the loader: the font, the scroll text, the logo and the song.
#pragma once

#include <cstddef>

namespace mvt::data {

extern const unsigned char FontData[];
extern const std::size_t FontDataSize;
extern const unsigned char ScrollText[];
extern const std::size_t ScrollTextSize;
extern const unsigned char LogoImage[];
extern const std::size_t LogoImageSize;
extern const unsigned char SongData[];
extern const std::size_t SongDataSize;

}  // namespace mvt::data
