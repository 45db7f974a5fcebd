// The one UTF-8 reader of the machine: what it accepts and what it refuses.
#include <gtest/gtest.h>

#include <string_view>

#include "pc/cp437.h"
#include "tests/support/case_name.h"

namespace {

struct Utf8Case {
  const char* what;
  std::string_view text;
  char32_t code;
  std::size_t length;  // 0: malformed
  bool truncated;
};

class Utf8 : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8, ReadsOneCharacterOrRefusesIt) {
  const Utf8Case& c = GetParam();
  const pc::cp437::Utf8Char got = pc::cp437::DecodeUtf8(c.text);
  EXPECT_EQ(got.length, c.length) << c.what;
  EXPECT_EQ(got.truncated, c.truncated) << c.what;
  if (c.length > 0) {
    EXPECT_EQ(got.code, c.code) << c.what;
  }
}

using U = Utf8Case;
INSTANTIATE_TEST_SUITE_P(
    Table, Utf8,
    ::testing::Values(
        // One to four bytes, at the ends of each length's range; what follows
        // is not read.
        U{"ASCII", "Ax", 'A', 1, false}, U{"NUL", std::string_view("\0", 1), 0, 1, false},
        U{"lowest of 2", "\xC2\x80", 0x80, 2, false}, U{"e acute", "\xC3\xA9x", 0xE9, 2, false},
        U{"highest of 2", "\xDF\xBF", 0x7FF, 2, false}, U{"lowest of 3", "\xE0\xA0\x80", 0x800, 3, false},
        U{"euro", "\xE2\x82\xAC", 0x20AC, 3, false}, U{"below the surrogates", "\xED\x9F\xBF", 0xD7FF, 3, false},
        U{"above the surrogates", "\xEE\x80\x80", 0xE000, 3, false},
        U{"highest of 3", "\xEF\xBF\xBF", 0xFFFF, 3, false}, U{"lowest of 4", "\xF0\x90\x80\x80", 0x10000, 4, false},
        U{"highest", "\xF4\x8F\xBF\xBF", 0x10FFFF, 4, false},
        // Truncated: the text ends inside the character.
        U{"2 of 1", "\xC3", 0, 0, true}, U{"3 of 2", "\xE2\x82", 0, 0, true},
        U{"4 of 3", "\xF0\x9F\x98", 0, 0, true}, U{"3 of 1, lead E0", "\xE0", 0, 0, true},
        // Broken: a byte that cannot continue it.
        U{"2 with ASCII", "\xC3x", 0, 0, false}, U{"3 broken last", "\xE2\x82x", 0, 0, false},
        U{"4 with a new lead", "\xF0\x9F\xC3\xA9", 0, 0, false},
        // Stray continuation bytes.
        U{"stray 80", "\x80", 0, 0, false}, U{"stray BF", "\xBFx", 0, 0, false},
        // Overlong forms.
        U{"C0 80", "\xC0\x80", 0, 0, false}, U{"C1 BF", "\xC1\xBF", 0, 0, false},
        U{"E0 80 80", "\xE0\x80\x80", 0, 0, false}, U{"E0 9F BF", "\xE0\x9F\xBF", 0, 0, false},
        U{"E0 80, short", "\xE0\x80", 0, 0, false}, U{"F0 80 80 80", "\xF0\x80\x80\x80", 0, 0, false},
        U{"F0 8F BF BF", "\xF0\x8F\xBF\xBF", 0, 0, false},
        // Surrogates.
        U{"D800", "\xED\xA0\x80", 0, 0, false}, U{"DFFF", "\xED\xBF\xBF", 0, 0, false},
        // Beyond U+10FFFF.
        U{"110000", "\xF4\x90\x80\x80", 0, 0, false}, U{"F5 lead", "\xF5\x80\x80\x80", 0, 0, false},
        U{"FF", "\xFF", 0, 0, false}),
    [](const auto& test) { return test_support::CaseName(test.param.what); });

}  // namespace
