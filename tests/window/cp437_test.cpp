// Code page 437 to and from UTF-8.
#include <gtest/gtest.h>

#include "pc/window/cp437.h"

namespace {

TEST(Cp437, ToUtf8) {
  EXPECT_EQ(pc::window::Cp437ToUtf8("Loader [MvT]"), "Loader [MvT]");
  EXPECT_EQ(pc::window::Cp437ToUtf8("\x82\xDB\x01\xE1"), "é█☺ß");
  // The length is given because a plain literal would end at the zero byte. That byte becomes a
  // space.
  EXPECT_EQ(pc::window::Cp437ToUtf8(std::string_view("\0", 1)), " ");
}

TEST(Cp437, FromUtf8DropsWhatItLacks) {
  EXPECT_EQ(pc::window::Utf8ToCp437("abc XYZ~"), "abc XYZ~");
  EXPECT_EQ(pc::window::Utf8ToCp437("é£ñ"), "\x82\x9C\xA4");
  EXPECT_EQ(pc::window::Utf8ToCp437("€x"), "x");
  // The opposite direction does turn byte 0x01 into this face.
  EXPECT_EQ(pc::window::Utf8ToCp437("☺"), "") << "typing never makes a control character";
}

}  // namespace
