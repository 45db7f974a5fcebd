// The kitty encoder's escapes taken apart: the chunks and their keys, the
// payload base64-decoded and inflated back into the frame's pixels.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "pc/terminal/kitty.h"
#include "tests/support/case_name.h"

namespace {

using pc::terminal::CellArea;
using pc::terminal::KittyFrame;

// One APC sequence cut at its first semicolon; the payload is still base64. Keys sit in a map, so
// their order on the wire plays no part in comparisons and a repeated key keeps its last value.
struct Chunk {
  std::map<std::string, std::string> keys;
  std::string payload;
};

// What comes before the first APC, and the APC `G` sequences after it.
struct Escapes {
  std::string before;
  std::vector<Chunk> chunks;
  // Cleared by stray bytes between or after sequences, a missing terminator, or a control item
  // without an equals sign. Input with no sequence at all leaves it true, so the tests check the
  // chunk count as well.
  bool well_formed = true;
};

Escapes Split(const std::string& s) {
  Escapes escapes;
  std::size_t at = s.find("\x1b_G");
  // With no APC found, `at` is npos: the whole string lands in `before` and the loop is skipped.
  escapes.before = s.substr(0, at);
  while (at != std::string::npos && at < s.size()) {
    // Each later sequence must start exactly where the one before it ended.
    if (s.compare(at, 3, "\x1b_G") != 0) {
      escapes.well_formed = false;
      break;
    }
    const std::size_t end = s.find("\x1b\\", at);
    if (end == std::string::npos) {
      escapes.well_formed = false;
      break;
    }
    const std::string body = s.substr(at + 3, end - at - 3);
    const std::size_t semicolon = body.find(';');
    const std::string control = body.substr(0, semicolon);
    Chunk chunk;
    if (semicolon != std::string::npos) chunk.payload = body.substr(semicolon + 1);
    for (std::size_t k = 0; k < control.size();) {
      std::size_t comma = control.find(',', k);
      if (comma == std::string::npos) comma = control.size();
      const std::string pair = control.substr(k, comma - k);
      const std::size_t equals = pair.find('=');
      if (equals == std::string::npos) escapes.well_formed = false;
      else chunk.keys[pair.substr(0, equals)] = pair.substr(equals + 1);
      // After the last pair `comma` is the control's size, so `k` steps past it and the loop ends.
      k = comma + 1;
    }
    escapes.chunks.push_back(chunk);
    at = end + 2;
  }
  return escapes;
}

// Gathers 6 bits a character and writes three bytes for every four. Decoding stops at the first
// '=', so anything behind padding is dropped.
std::vector<std::uint8_t> FromBase64(const std::string& text) {
  auto value = [](char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
  };
  std::vector<std::uint8_t> out;
  std::uint32_t bits = 0;
  int count = 0;
  for (const char c : text) {
    if (c == '=') break;
    const int v = value(c);
    if (v < 0) throw std::runtime_error("not base64");
    bits = bits << 6 | static_cast<std::uint32_t>(v);
    if (++count == 4) {
      out.push_back(static_cast<std::uint8_t>(bits >> 16));
      out.push_back(static_cast<std::uint8_t>(bits >> 8));
      out.push_back(static_cast<std::uint8_t>(bits));
      bits = 0, count = 0;
    }
  }
  // Three characters left hold 18 bits: two bytes and 2 spare low bits. Two left hold 12: one byte
  // and 4 spare.
  if (count == 3) out.push_back(static_cast<std::uint8_t>(bits >> 10)), out.push_back(static_cast<std::uint8_t>(bits >> 2));
  if (count == 2) out.push_back(static_cast<std::uint8_t>(bits >> 4));
  return out;
}

// Bytes with nothing for zlib to find.
std::uint8_t Noise(std::uint32_t i) {
  // Unsigned products wrap, so the bytes are the same on every run; the shifts bring high bits
  // down into the byte returned.
  std::uint32_t x = i * 2654435761u;
  x ^= x >> 15;
  x *= 2246822519u;
  x ^= x >> 13;
  return static_cast<std::uint8_t>(x);
}

struct FrameCase {
  const char* label;
  std::function<std::uint8_t(int i)> byte;  // byte i of the RGB frame
  CellArea area;
};

// The functions take a byte index, not a pixel: `i % 3` picks the component, `i / 3 % 320` the
// column, which wraps in a byte (column 300 gives 44).
const FrameCase kFrames[] = {
    {"one colour", [](int i) { return static_cast<std::uint8_t>(i % 3 == 0 ? 200 : 10); }, {0, 0, 80, 25}},
    {"gradient", [](int i) { return static_cast<std::uint8_t>(i / 3 % 320); }, {5, 2, 70, 21}},
    // Little to compress: many chunks.
    {"noise", [](int i) { return Noise(static_cast<std::uint32_t>(i)); }, {1, 1, 160, 50}},
};

class KittyFrames : public testing::TestWithParam<FrameCase> {};

TEST_P(KittyFrames, InflateToTheSamePixels) {
  const FrameCase& c = GetParam();
  std::vector<std::uint8_t> rgb(320 * 200 * 3);
  for (std::size_t i = 0; i < rgb.size(); ++i) rgb[i] = c.byte(static_cast<int>(i));
  const Escapes escapes = Split(KittyFrame(rgb.data(), 320, 200, c.area, 7, 3));
  ASSERT_TRUE(escapes.well_formed);
  // The area counts from 0, the cursor sequence from 1, row first.
  EXPECT_EQ(escapes.before, "\x1b[" + std::to_string(c.area.top + 1) + ";" + std::to_string(c.area.left + 1) + "H");
  ASSERT_FALSE(escapes.chunks.empty());

  // Whole maps are compared, so an extra key fails as a missing one does. `m` is 1 while more
  // chunks follow.
  const std::map<std::string, std::string> first = {
      {"a", "T"}, {"f", "24"}, {"o", "z"}, {"s", "320"}, {"v", "200"}, {"i", "7"}, {"p", "3"},
      {"c", std::to_string(c.area.columns)}, {"r", std::to_string(c.area.rows)}, {"C", "1"}, {"q", "2"},
      {"m", escapes.chunks.size() > 1 ? "1" : "0"}};
  EXPECT_EQ(escapes.chunks[0].keys, first);
  std::string payload;
  for (std::size_t n = 0; n < escapes.chunks.size(); ++n) {
    SCOPED_TRACE(n);
    const Chunk& chunk = escapes.chunks[n];
    if (n > 0) {
      EXPECT_EQ(chunk.keys, (std::map<std::string, std::string>{{"m", n + 1 < escapes.chunks.size() ? "1" : "0"}}));
    }
    EXPECT_LE(chunk.payload.size(), pc::terminal::kKittyChunk);
    // Every chunk but the last a whole number of base64 quads.
    if (n + 1 < escapes.chunks.size()) {
      EXPECT_EQ(chunk.payload.size() % 4, 0u);
    }
    // Joined before decoding, as the chunks carry pieces of one zlib stream.
    payload += chunk.payload;
  }
  const std::vector<std::uint8_t> packed = FromBase64(payload);
  // One byte to spare, so a result one byte too long shows up in `size`, which goes in as the room
  // and comes back as the length.
  std::vector<std::uint8_t> pixels(rgb.size() + 1);
  uLongf size = pixels.size();
  ASSERT_EQ(uncompress(pixels.data(), &size, packed.data(), packed.size()), Z_OK);
  ASSERT_EQ(size, rgb.size());
  pixels.resize(size);
  EXPECT_TRUE(pixels == rgb);
}

INSTANTIATE_TEST_SUITE_P(Cases, KittyFrames, testing::ValuesIn(kFrames),
                         [](const testing::TestParamInfo<FrameCase>& param) {
                           return test_support::CaseName(param.param.label);
                         });

TEST(Kitty, NoiseTakesManyChunks) {
  std::vector<std::uint8_t> rgb(320 * 200 * 3);
  for (std::size_t i = 0; i < rgb.size(); ++i) rgb[i] = Noise(static_cast<std::uint32_t>(i));
  // 192000 bytes that hardly shrink make about 256000 base64 characters, some 63 chunks at the
  // protocol's 4096 each; 40 leaves a margin.
  EXPECT_GT(Split(KittyFrame(rgb.data(), 320, 200, {0, 0, 80, 25}, 1, 1)).chunks.size(), 40u);
}

TEST(Kitty, DeleteFreesTheImageQuietly) {
  const Escapes escapes = Split(pc::terminal::KittyDelete(42));
  ASSERT_TRUE(escapes.well_formed);
  EXPECT_EQ(escapes.before, "");
  ASSERT_EQ(escapes.chunks.size(), 1u);
  // Capital `I` frees the image data along with its placements; `q=2` keeps the terminal from
  // sending replies, which would arrive as input.
  EXPECT_EQ(escapes.chunks[0].keys,
            (std::map<std::string, std::string>{{"a", "d"}, {"d", "I"}, {"i", "42"}, {"q", "2"}}));
  EXPECT_EQ(escapes.chunks[0].payload, "");
}

}  // namespace
