// PNG files of pictures, through libpng, loaded when the first one is
// written: a run that writes none (appgen in a terminal) loads neither
// libpng nor the zlib under it.
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <memory>

#include "pc/host.h"
#include "pc/image/image.h"
#include "pc/library.h"

namespace pc::image {

bool WritesPng() { return true; }

namespace {

// The functions of libpng the writer calls.
struct Api {
  decltype(::png_create_write_struct)* create_write_struct;
  decltype(::png_create_info_struct)* create_info_struct;
  decltype(::png_destroy_write_struct)* destroy_write_struct;
  decltype(::png_set_longjmp_fn)* set_longjmp_fn;
  decltype(::png_init_io)* init_io;
  decltype(::png_set_IHDR)* set_IHDR;
  decltype(::png_write_info)* write_info;
  decltype(::png_write_row)* write_row;
  decltype(::png_write_end)* write_end;
  decltype(::png_set_filter)* set_filter;
  decltype(::png_set_compression_level)* set_compression_level;

  bool Complete() const {
    return create_write_struct && create_info_struct && destroy_write_struct && set_longjmp_fn && init_io &&
           set_IHDR && write_info && write_row && write_end && set_filter && set_compression_level;
  }
};

// libpng's functions, nullptr where it cannot be loaded (then said once on
// standard error: every PNG file fails alike).
const Api* Loaded() {
  static const Api* const api = [] {
    library::Library& png = library::Png();
    static Api loaded{};
    if (png.Ready()) {
      loaded = {png.Function<decltype(::png_create_write_struct)>("png_create_write_struct"),
                png.Function<decltype(::png_create_info_struct)>("png_create_info_struct"),
                png.Function<decltype(::png_destroy_write_struct)>("png_destroy_write_struct"),
                png.Function<decltype(::png_set_longjmp_fn)>("png_set_longjmp_fn"),
                png.Function<decltype(::png_init_io)>("png_init_io"),
                png.Function<decltype(::png_set_IHDR)>("png_set_IHDR"),
                png.Function<decltype(::png_write_info)>("png_write_info"),
                png.Function<decltype(::png_write_row)>("png_write_row"),
                png.Function<decltype(::png_write_end)>("png_write_end"),
                png.Function<decltype(::png_set_filter)>("png_set_filter"),
                png.Function<decltype(::png_set_compression_level)>("png_set_compression_level")};
    }
    if (loaded.Complete()) return static_cast<const Api*>(&loaded);
    std::fprintf(stderr, "%s: %s: no PNG files are written\n", host::ProgramName().c_str(), png.Error().c_str());
    return static_cast<const Api*>(nullptr);
  }();
  return api;
}

// 8 bits a channel, three (RGB) or four (RGBA), rows top first.
bool Write(const std::string& path, int width, int height, int channels, const std::vector<std::uint8_t>& pixels,
           Packing packing) {
  if (width <= 0 || height <= 0 || pixels.size() != static_cast<std::size_t>(width) * height * channels) {
    return false;
  }
  const Api* const api = Loaded();
  if (api == nullptr) return false;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
  if (!file) return false;
  png_structp png = api->create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = api->create_info_struct(png);
  if (info == nullptr) {
    api->destroy_write_struct(&png, nullptr);
    return false;
  }
  // libpng reports errors by longjmp; nothing with a destructor is created
  // between here and the end of the writing. (png_jmpbuf, through the
  // loaded library.)
  if (setjmp(*api->set_longjmp_fn(png, std::longjmp, sizeof(std::jmp_buf)))) {
    api->destroy_write_struct(&png, &info);
    return false;
  }
  api->init_io(png, file.get());
  api->set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                channels == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (packing == Packing::kQuick) {
    // One filter, the row above: a scaled frame repeats each row, which then
    // packs to nothing, and the five filters are not all tried on each row.
    api->set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    api->set_compression_level(png, 3);
  }
  api->write_info(png, info);
  const std::size_t stride = static_cast<std::size_t>(width) * channels;
  for (int y = 0; y < height; ++y) {
    api->write_row(png, const_cast<png_bytep>(pixels.data() + y * stride));
  }
  api->write_end(png, info);
  api->destroy_write_struct(&png, &info);
  const bool flushed = std::fflush(file.get()) == 0;
  return flushed && std::fclose(file.release()) == 0;
}

}  // namespace

bool WritePng(const std::string& path, const Picture& picture, Packing packing) {
  return Write(path, picture.width, picture.height, 3, picture.rgb, packing);
}

bool WriteRgbaPng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba) {
  return Write(path, width, height, 4, rgba, Packing::kSmall);
}

}  // namespace pc::image
