/*
 * Compresses a buffer in one call, through two functions looked up by name at run time; both are
 * checked before either is used.
 */
#include "pc/zlib.h"

#include <zlib.h>

#include "pc/library.h"

namespace pc::zlib {

bool Compress(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& out, std::string& error) {
  library::Library& z = library::Zlib();
  auto* bound = z.Function<decltype(::compressBound)>("compressBound");
  auto* compress = z.Function<decltype(::compress2)>("compress2");
  if (bound == nullptr || compress == nullptr) {
    error = z.Error();
    return false;
  }
  // The bound goes in as the room in out; compress2 leaves the bytes used there, for the second
  // resize.
  uLongf packed = bound(static_cast<uLong>(size));
  out.resize(packed);
  const int result = compress(out.data(), &packed, data, static_cast<uLong>(size), Z_DEFAULT_COMPRESSION);
  if (result != Z_OK) {
    error = "zlib could not compress (" + std::to_string(result) + ")";
    out.clear();
    return false;
  }
  out.resize(packed);
  return true;
}

}  // namespace pc::zlib
