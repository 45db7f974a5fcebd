// The named keys with their modifiers, and the codes the PC gives for them:
// the vocabulary every backend translates its host's key names into.
#include "pc/keyboard.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/case_name.h"

namespace {

using pc::keyboard::Key;
using pc::keyboard::Modifiers;
using pc::keyboard::NamedKey;

// Checks the translation of a key and its held modifiers into the two bytes a PC program reads,
// ascii and scan. One table drives most of it: each row goes through Press, and both bytes of the
// result are compared with the row. Letters and function key numbers take other entry points,
// Letter and Function, so they have tests of their own below. The cases share only constant data,
// so they can run in any order.
constexpr Modifiers kPlain{}, kShift{.shift = true}, kCtrl{.ctrl = true}, kAlt{.alt = true};

struct Case {
  // Serves both as the failure message and, through CaseName, as the test's name; GoogleTest needs
  // those names to be unique within the suite.
  const char* what;
  NamedKey key;
  Modifiers held;
  // Exactly one of the two is nonzero in every row: Ctrl-Enter is 0x0A with scan 0, Ctrl-Tab is
  // ascii 0 with scan 0x94.
  std::uint8_t ascii, scan;
};

class NamedKeys : public ::testing::TestWithParam<Case> {};

TEST_P(NamedKeys, GiveTheirPcCodes) {
  const Case& c = GetParam();
  const Key key = pc::keyboard::Press(c.key, c.held);
  EXPECT_EQ(key.ascii, c.ascii) << c.what;
  EXPECT_EQ(key.scan, c.scan) << c.what;
}

// Rows with two modifiers pin which one wins, and it differs by key: Shift beats Ctrl on Tab,
// while on the function keys Ctrl beats Alt and Alt beats Shift. F5 lies four past F1 in its run,
// so Ctrl gives 0x5E + 4 = 0x62 and Alt gives 0x68 + 4 = 0x6C.
const Case kCases[] = {
    // The keys that type a character, and what Ctrl makes of them.
    {"enter", NamedKey::Enter, kPlain, 0x0D, 0},
    {"ctrl enter", NamedKey::Enter, kCtrl, 0x0A, 0},
    {"shift enter", NamedKey::Enter, kShift, 0x0D, 0},
    {"alt enter", NamedKey::Enter, kAlt, 0x0D, 0},
    {"esc", NamedKey::Esc, kPlain, 0x1B, 0},
    {"ctrl esc", NamedKey::Esc, kCtrl, 0x1B, 0},
    {"backspace", NamedKey::Backspace, kPlain, 0x08, 0},
    {"ctrl backspace", NamedKey::Backspace, kCtrl, 0x7F, 0},
    {"tab", NamedKey::Tab, kPlain, 0x09, 0},
    {"shift tab", NamedKey::Tab, kShift, 0, 0x0F},
    {"ctrl tab", NamedKey::Tab, kCtrl, 0, 0x94},
    {"ctrl shift tab is shift tab", NamedKey::Tab, {.shift = true, .ctrl = true}, 0, 0x0F},
    {"alt tab", NamedKey::Tab, kAlt, 0x09, 0},
    // The editing keys alone and with Ctrl; Shift and Alt give the plain code.
    {"up", NamedKey::Up, kPlain, 0, 0x48},
    {"down", NamedKey::Down, kPlain, 0, 0x50},
    {"left", NamedKey::Left, kPlain, 0, 0x4B},
    {"right", NamedKey::Right, kPlain, 0, 0x4D},
    {"home", NamedKey::Home, kPlain, 0, 0x47},
    {"end", NamedKey::End, kPlain, 0, 0x4F},
    {"page up", NamedKey::PgUp, kPlain, 0, 0x49},
    {"page down", NamedKey::PgDn, kPlain, 0, 0x51},
    {"insert", NamedKey::Ins, kPlain, 0, 0x52},
    {"delete", NamedKey::Del, kPlain, 0, 0x53},
    {"ctrl up", NamedKey::Up, kCtrl, 0, 0x8D},
    {"ctrl down", NamedKey::Down, kCtrl, 0, 0x91},
    {"ctrl left", NamedKey::Left, kCtrl, 0, 0x73},
    {"ctrl right", NamedKey::Right, kCtrl, 0, 0x74},
    {"ctrl home", NamedKey::Home, kCtrl, 0, 0x77},
    {"ctrl end", NamedKey::End, kCtrl, 0, 0x75},
    {"ctrl page up", NamedKey::PgUp, kCtrl, 0, 0x84},
    {"ctrl page down", NamedKey::PgDn, kCtrl, 0, 0x76},
    {"ctrl insert", NamedKey::Ins, kCtrl, 0, 0x92},
    {"ctrl delete", NamedKey::Del, kCtrl, 0, 0x93},
    {"shift up", NamedKey::Up, kShift, 0, 0x48},
    {"alt home", NamedKey::Home, kAlt, 0, 0x47},
    // The function keys: F1-F10 in one run per modifier, F11 and F12 later.
    {"f1", NamedKey::F1, kPlain, 0, 0x3B},
    {"f10", NamedKey::F10, kPlain, 0, 0x44},
    {"f11", NamedKey::F11, kPlain, 0, 0x85},
    {"f12", NamedKey::F12, kPlain, 0, 0x86},
    {"shift f1", NamedKey::F1, kShift, 0, 0x54},
    {"shift f10", NamedKey::F10, kShift, 0, 0x5D},
    {"shift f11", NamedKey::F11, kShift, 0, 0x87},
    {"ctrl f1", NamedKey::F1, kCtrl, 0, 0x5E},
    {"ctrl f10", NamedKey::F10, kCtrl, 0, 0x67},
    {"ctrl f12", NamedKey::F12, kCtrl, 0, 0x8A},
    {"alt f1", NamedKey::F1, kAlt, 0, 0x68},
    {"alt f10", NamedKey::F10, kAlt, 0, 0x71},
    {"alt f12", NamedKey::F12, kAlt, 0, 0x8C},
    {"ctrl alt f5 is ctrl f5", NamedKey::F5, {.ctrl = true, .alt = true}, 0, 0x62},
    {"alt shift f5 is alt f5", NamedKey::F5, {.shift = true, .alt = true}, 0, 0x6C},
    {"ctrl shift f5 is ctrl f5", NamedKey::F5, {.shift = true, .ctrl = true}, 0, 0x62},
};

INSTANTIATE_TEST_SUITE_P(Keyboard, NamedKeys, ::testing::ValuesIn(kCases),
                         [](const auto& test) { return test_support::CaseName(test.param.what); });

TEST(Letter, AltGivesTheScanCodeCtrlTheControlCharacter) {
  EXPECT_EQ(pc::keyboard::Letter('x', kAlt)->scan, 0x2D);
  // An upper-case letter is accepted without Shift being held.
  EXPECT_EQ(pc::keyboard::Letter('Q', kAlt)->scan, 0x10);
  // The control character is the letter's place in the alphabet: w is the 23rd, hence 0x17.
  EXPECT_EQ(pc::keyboard::Letter('w', kCtrl)->ascii, 0x17);
  // The opposite order to the function keys, where Ctrl wins over Alt.
  EXPECT_EQ(pc::keyboard::Letter('a', {.ctrl = true, .alt = true})->scan, 0x1E) << "Alt first, as on a PC";
  EXPECT_FALSE(pc::keyboard::Letter('a', kShift).has_value()) << "typed as a character";
}

// Numbers count from 1, as on the key caps, not from 0; both ends of the range are checked.
TEST(Function, NumbersTheFunctionKeys) {
  EXPECT_EQ(pc::keyboard::Function(1), NamedKey::F1);
  EXPECT_EQ(pc::keyboard::Function(12), NamedKey::F12);
}

}  // namespace
