// PNG files: written with the module, read back with libpng.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "pc/image/image.h"

namespace {

std::filesystem::path TempPath(const std::string& name) {
  return std::filesystem::path(::testing::TempDir()) / name;
}

TEST(WritePng, WritesWhatLibpngReadsBack) {
  pc::image::Picture picture;
  picture.width = 37;  // odd sizes catch a wrong stride
  picture.height = 5;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      // The largest values are 36 * 7 = 252 and 4 * 50 = 200, and the third channel stays between
      // 215 and 255, so no cast wraps.
      picture.rgb.push_back(static_cast<std::uint8_t>(x * 7));
      picture.rgb.push_back(static_cast<std::uint8_t>(y * 50));
      picture.rgb.push_back(static_cast<std::uint8_t>(255 - x - y));
    }
  }
  const std::string path = TempPath("write_png.png").string();
  ASSERT_TRUE(pc::image::WritePng(path, picture));

  png_image image{};
  // libpng's simplified reader needs a zeroed struct with its version set before the first call.
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str())) << image.message;
  EXPECT_EQ(image.width, 37u);
  EXPECT_EQ(image.height, 5u);
  // Must be set before the buffer is sized, since PNG_IMAGE_SIZE depends on it: 37 * 5 * 3 = 555
  // bytes, rows packed like picture.rgb.
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> read(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, read.data(), 0, nullptr)) << image.message;
  EXPECT_EQ(read, picture.rgb);
  std::filesystem::remove(path);
}

TEST(WriteRgbaPng, KeepsTheAlphaChannel) {
  constexpr int kWidth = 13, kHeight = 3;
  std::vector<std::uint8_t> rgba;
  for (int i = 0; i < kWidth * kHeight; ++i) {
    // The cast wraps on purpose-free sums: alpha is 180 at pixel 0, 255 at pixel 15 and 4 at pixel
    // 16, so it varies across the picture.
    for (int channel = 0; channel < 4; ++channel) rgba.push_back(static_cast<std::uint8_t>(i * 5 + channel * 60));
  }
  const std::string path = TempPath("write_rgba.png").string();
  ASSERT_TRUE(pc::image::WriteRgbaPng(path, kWidth, kHeight, rgba));

  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str())) << image.message;
  // Until the next line replaces it, format describes the file itself, so this shows that alpha
  // was stored and not added on reading.
  EXPECT_EQ(image.format & PNG_FORMAT_FLAG_ALPHA, PNG_FORMAT_FLAG_ALPHA);
  image.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> read(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, read.data(), 0, nullptr)) << image.message;
  EXPECT_EQ(read, rgba);
  std::filesystem::remove(path);
  // One byte short of the 13 * 3 * 4 = 156 that the size calls for.
  EXPECT_FALSE(pc::image::WriteRgbaPng(path, kWidth, kHeight, std::vector<std::uint8_t>(rgba.size() - 1)));
}

TEST(WritePng, ReportsWhatItCannotWrite) {
  // 2 * 2 * 3 = 12 bytes fit the size, which leaves the missing folder as the reason to fail.
  pc::image::Picture picture{2, 2, std::vector<std::uint8_t>(12, 0x80)};
  EXPECT_FALSE(pc::image::WritePng(TempPath("no such folder/x.png").string(), picture));
  pc::image::Picture wrongSize{2, 2, std::vector<std::uint8_t>(11, 0x80)};
  EXPECT_FALSE(pc::image::WritePng(TempPath("wrong_size.png").string(), wrongSize));
  EXPECT_FALSE(std::filesystem::exists(TempPath("wrong_size.png")));
}

}  // namespace
