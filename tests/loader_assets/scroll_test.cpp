// The scroller's message.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

#include "tests/loader_assets/assets.h"

namespace {

std::string_view Message() {
  return {reinterpret_cast<const char*>(mvt::data::ScrollText), mvt::data::ScrollTextSize};
}

TEST(ScrollText, IsOneLineOfTheMessagesAlphabet) {
  const std::string_view text = Message();
  // The scroller keeps 255 characters; a message much shorter leaves its
  // board, its greetings or its sign-off out.
  EXPECT_GE(text.size(), 230u);
  EXPECT_LE(text.size(), 255u) << "the file holds the message only, without a line end";
  for (char ch : text) {
    const bool ok = (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == ' ' || ch == '-' ||
                    ch == ':' || ch == ',' || ch == '!' || ch == '?';
    EXPECT_TRUE(ok) << "character code " << static_cast<int>(static_cast<unsigned char>(ch));
  }
}

// Segments stand between "  -  " separators and the message ends with one, so
// its end runs into its start when it repeats.
TEST(ScrollText, SegmentsAreSeparatedAndTheEndJoinsTheStart) {
  const std::string_view text = Message();
  const std::string_view separator = "  -  ";
  ASSERT_TRUE(text.ends_with(separator));
  std::size_t at = 0;
  int segments = 0;
  while (at < text.size()) {
    const std::size_t next = text.find(separator, at);
    ASSERT_NE(next, std::string_view::npos);
    const std::string_view segment = text.substr(at, next - at);
    EXPECT_FALSE(segment.empty()) << "two separators in a row at " << at;
    if (!segment.empty()) {
      EXPECT_NE(segment.front(), ' ') << "segment \"" << segment << "\"";
      EXPECT_NE(segment.back(), ' ') << "segment \"" << segment << "\"";
      EXPECT_EQ(segment.find("  "), std::string_view::npos) << "segment \"" << segment << "\"";
    }
    ++segments;
    at = next + separator.size();
  }
  EXPECT_GT(segments, 1);
}

TEST(ScrollText, EveryCharacterHasAGlyph) {
  std::set<int> codes;
  for (const auto& g : loader_assets::FontRecords(loader_assets::Font())) codes.insert(g.code);
  for (char ch : Message()) EXPECT_TRUE(codes.count(static_cast<unsigned char>(ch))) << "'" << ch << "'";
}

}  // namespace
