// On Windows libpng and zlib are linked into each program, as there is no
// system copy of them to load: each library is there from the start, and its
// functions are those of this table, the ones the programs call. libtelnet
// is not linked in yet: the door asked to speak telnet is told it has none
// of its functions.
#include "pc/library.h"

#include <png.h>
#include <zlib.h>

#include <cstring>

namespace pc::library {
namespace {

struct Linked {
  const char* name;
  void* address;
};

template <typename F>
void* Address(F* function) {
  return reinterpret_cast<void*>(function);
}

const Linked kLinked[] = {
    {"png_create_write_struct", Address(&::png_create_write_struct)},
    {"png_create_info_struct", Address(&::png_create_info_struct)},
    {"png_destroy_write_struct", Address(&::png_destroy_write_struct)},
    {"png_set_longjmp_fn", Address(&::png_set_longjmp_fn)},
    {"png_init_io", Address(&::png_init_io)},
    {"png_set_IHDR", Address(&::png_set_IHDR)},
    {"png_write_info", Address(&::png_write_info)},
    {"png_write_row", Address(&::png_write_row)},
    {"png_write_end", Address(&::png_write_end)},
    {"png_set_filter", Address(&::png_set_filter)},
    {"png_set_compression_level", Address(&::png_set_compression_level)},
    {"compressBound", Address(&::compressBound)},
    {"compress2", Address(&::compress2)},
};

}  // namespace

// A library of no package (libtelnet) is not linked in.
bool Library::Ready() {
  tried_ = true;
  if (package_ == nullptr) error_ = std::string(soname_) + " is not in the Windows build";
  return package_ != nullptr;
}

void* Library::Address(const char* name) {
  for (const Linked& function : kLinked) {
    if (std::strcmp(function.name, name) == 0) return function.address;
  }
  error_ = std::string(soname_) + " has no " + name + " linked in";
  return nullptr;
}

Library& Png() {
  static Library png("libpng16", "linked in");
  return png;
}

Library& Zlib() {
  static Library zlib("zlib", "linked in");
  return zlib;
}

Library& Telnet() {
  static Library telnet("libtelnet", nullptr);
  return telnet;
}

}  // namespace pc::library
