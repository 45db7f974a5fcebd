// zlib's compression, from the library loaded when first needed (library.h):
// for pictures sent compressed (the kitty graphics protocol takes zlib's
// format), without the program linking zlib.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pc::zlib {

// `size` bytes at `data` in zlib's format at its default level, into out;
// false with `error` said when zlib cannot be loaded or fails.
bool Compress(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& out, std::string& error);

}  // namespace pc::zlib
