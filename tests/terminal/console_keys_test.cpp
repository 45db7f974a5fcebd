// The Windows console's key events as the PC's keys: the fields of a
// KEY_EVENT_RECORD (virtual key, scan code, character, modifiers) for what
// a keyboard types, and the key or keys the BIOS would give for it.
#include "pc/terminal/console_keys.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/case_name.h"

namespace {

namespace console = pc::terminal::console;
using pc::keyboard::Key;
using pc::terminal::ConsoleKeyEvent;

// Runs single console key events through AppendConsoleKeys and compares the keys it appends with
// those listed in a table. Each row of kCases holds a label, an event and the expected keys. Down
// builds the presses, while releases and repeat counts are written out in full. The test starts
// every case with an empty vector, so an event that types nothing must leave it empty. The label
// also names the test, so no two labels may turn into the same name.
constexpr std::uint32_t kShift = console::kShift, kCtrl = console::kLeftCtrl, kAlt = console::kLeftAlt;
// AltGr is the right Alt and the left Ctrl together, so the modifiers alone look much like
// Ctrl+Alt. The table keeps the two apart: Q with kAltGr types '@', while X with kCtrl | kAlt is
// Alt-X, 00 2D.
constexpr std::uint32_t kAltGr = console::kRightAlt | console::kLeftCtrl, kGrey = console::kEnhanced;

struct KeyCase {
  const char* label;
  ConsoleKeyEvent event;
  // Pairs of ascii and scan, in the order they are appended. A key with a character has scan 0
  // here, and one without has ascii 0 and its scan code.
  std::vector<Key> keys;
};

// A press told once: true is the key going down and 1 the repeat count.
ConsoleKeyEvent Down(std::uint16_t vk, std::uint16_t scan, char16_t ch, std::uint32_t state = 0) {
  return {true, 1, vk, scan, ch, state};
}

// The expected scan is often not the event's own, because modifiers move it. Shift F2 arrives with
// 3C and gives 55, Ctrl-Left arrives with 4B and gives 73, and plain F12 arrives with 58 and gives
// 86.
const KeyCase kCases[] = {
    {"a letter", Down('A', 0x1E, u'a'), {{'a', 0}}},
    {"a capital with shift", Down('A', 0x1E, u'A', kShift), {{'A', 0}}},
    {"a digit", Down('1', 0x02, u'1'), {{'1', 0}}},
    {"a sign with shift", Down('1', 0x02, u'!', kShift), {{'!', 0}}},
    {"space", Down(0x20, 0x39, u' '), {{0x20, 0}}},
    {"a letter beyond ascii", Down(0xDE, 0x28, u'\u00E4'), {{0x84, 0}}},
    {"a look alike", Down(0, 0, u'\u03B2'), {{0xE1, 0}}},
    {"no code page 437 form", Down(0, 0, u'\u20AC'), {}},
    {"half of a pair", Down(0, 0, u'\xD83D'), {}},
    {"enter", Down(console::kReturn, 0x1C, u'\r'), {{0x0D, 0}}},
    {"the keypad enter", Down(console::kReturn, 0x1C, u'\r', kGrey), {{0x0D, 0}}},
    {"ctrl enter", Down(console::kReturn, 0x1C, u'\n', kCtrl), {{0x0A, 0}}},
    {"esc", Down(console::kEscape, 0x01, u'\x1b'), {{0x1B, 0}}},
    {"backspace", Down(console::kBack, 0x0E, u'\b'), {{0x08, 0}}},
    {"ctrl backspace", Down(console::kBack, 0x0E, u'\x7f', kCtrl), {{0x7F, 0}}},
    {"tab", Down(console::kTab, 0x0F, u'\t'), {{0x09, 0}}},
    {"shift tab", Down(console::kTab, 0x0F, u'\t', kShift), {{0, 0x0F}}},
    {"the grey up", Down(console::kUp, 0x48, 0, kGrey), {{0, 0x48}}},
    {"the keypad's up without num lock", Down(console::kUp, 0x48, 0), {{0, 0x48}}},
    {"the keypad's 8 with num lock", Down(0x68, 0x48, u'8', console::kNumLock), {{'8', 0}}},
    {"ctrl left", Down(console::kLeft, 0x4B, 0, kCtrl | kGrey), {{0, 0x73}}},
    {"shift up is up", Down(console::kUp, 0x48, 0, kShift | kGrey), {{0, 0x48}}},
    {"home", Down(console::kHome, 0x47, 0, kGrey), {{0, 0x47}}},
    {"end", Down(console::kEnd, 0x4F, 0, kGrey), {{0, 0x4F}}},
    {"page down", Down(console::kNext, 0x51, 0, kGrey), {{0, 0x51}}},
    {"delete", Down(console::kDelete, 0x53, 0, kGrey), {{0, 0x53}}},
    {"f1", Down(console::kF1, 0x3B, 0), {{0, 0x3B}}},
    {"shift f2", Down(console::kF1 + 1, 0x3C, 0, kShift), {{0, 0x55}}},
    {"alt f10", Down(console::kF1 + 9, 0x44, 0, kAlt), {{0, 0x71}}},
    {"f12", Down(console::kF12, 0x58, 0), {{0, 0x86}}},
    {"no virtual key, the scan code names it", Down(0, 0x48, 0), {{0, 0x48}}},
    {"no virtual key nor scan code", Down(0, 0, 0), {}},
    {"ctrl c", Down('C', 0x2E, u'\x03', kCtrl), {{0x03, 0}}},
    {"ctrl with the right ctrl", Down('A', 0x1E, u'\x01', console::kRightCtrl), {{0x01, 0}}},
    {"alt x", Down('X', 0x2D, u'x', kAlt), {{0, 0x2D}}},
    {"ctrl alt x is alt x", Down('X', 0x2D, 0, kCtrl | kAlt), {{0, 0x2D}}},
    {"ctrl 2", Down('2', 0x03, 0, kCtrl), {{0, 0x03}}},
    {"ctrl [", Down(0xDB, 0x1A, u'\x1b', kCtrl), {{0x1B, 0}}},
    {"ctrl and a sign that types nothing", Down(0xBC, 0x33, 0, kCtrl), {}},
    {"alt and a digit", Down('1', 0x02, u'1', kAlt), {}},
    {"altgr types its character", Down('Q', 0x10, u'@', kAltGr), {{'@', 0}}},
    {"shift alone", Down(console::kShiftKey, 0x2A, 0, kShift), {}},
    {"ctrl alone", Down(console::kControl, 0x1D, 0, kCtrl), {}},
    {"caps lock", Down(0x14, 0x3A, 0), {}},
    {"a release", {false, 1, 'A', 0x1E, u'a', 0}, {}},
    {"alt and keypad digits, told at alt's release", {false, 1, console::kMenu, 0x38, u'\u00E9', 0}, {{0x82, 0}}},
    {"held down, told three times", {true, 3, 'A', 0x1E, u'a', 0}, {{'a', 0}, {'a', 0}, {'a', 0}}},
};

class ConsoleKeys : public testing::TestWithParam<KeyCase> {};

TEST_P(ConsoleKeys, GiveThePcKey) {
  const KeyCase& c = GetParam();
  std::vector<Key> keys;
  pc::terminal::AppendConsoleKeys(c.event, keys);
  // Has to stop the test on a mismatch, since the loop below indexes both vectors by the size of
  // one.
  ASSERT_EQ(keys.size(), c.keys.size());
  for (std::size_t k = 0; k < keys.size(); ++k) {
    EXPECT_EQ(keys[k].ascii, c.keys[k].ascii) << k;
    EXPECT_EQ(keys[k].scan, c.keys[k].scan) << k;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ConsoleKeys, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<KeyCase>& param) {
                           return test_support::CaseName(param.param.label);
                         });

}  // namespace
