// The libraries loaded when first needed: one that is missing is said by its
// name and package, and zlib's compression through the loaded library gives
// what zlib itself inflates back.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "pc/library.h"
#include "pc/zlib.h"

namespace {

TEST(Library, MissingOneIsSaidByNameAndPackage) {
  pc::library::Library missing("libmvt-nowhere.so.7", "mvt-nowhere");
  EXPECT_FALSE(missing.Ready());
  EXPECT_EQ(missing.Function<int()>("anything"), nullptr);
  EXPECT_NE(missing.Error().find("cannot load libmvt-nowhere.so.7 (Debian package mvt-nowhere)"), std::string::npos)
      << missing.Error();
}

TEST(Zlib, CompressesWhatZlibInflatesBack) {
  std::vector<std::uint8_t> frame(320 * 200);
  for (std::size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<std::uint8_t>(i / 320 + (i % 320) / 40);
  const std::string text = "MvT";
  const std::vector<std::vector<std::uint8_t>> cases = {{}, {text.begin(), text.end()}, frame};
  for (const auto& input : cases) {
    std::vector<std::uint8_t> packed;
    std::string error;
    ASSERT_TRUE(pc::zlib::Compress(input.data(), input.size(), packed, error)) << error;
    if (input.size() > 1000) {
      EXPECT_LT(packed.size(), input.size() / 10) << "a frame of bands packs small";
    }
    std::vector<std::uint8_t> back(input.size() + 1);
    uLongf size = back.size();
    ASSERT_EQ(uncompress(back.data(), &size, packed.data(), packed.size()), Z_OK);
    back.resize(size);
    EXPECT_EQ(back, input);
  }
}

}  // namespace
