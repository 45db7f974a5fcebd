// The page's keyboard events as PC keys: a table of what the page hands over
// (the event's key, code and modifiers) and the key the BIOS gets.
#include "pc/web/keys.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace {

using pc::keyboard::Key;
using namespace pc::web;

struct Case {
  std::string_view key, code;
  int modifiers;
  std::optional<Key> expected;
};

Key Char(std::uint8_t ascii) { return {ascii, 0}; }
Key Extended(std::uint8_t scan) { return {0, scan}; }

TEST(WebKeys, EventsGiveTheKeysOfTheMachine) {
  namespace kb = pc::keyboard;
  const Case cases[] = {
      {"a", "KeyA", 0, Char('a')},
      {"A", "KeyA", kShift, Char('A')},
      {"é", "Digit2", 0, Char(0x82)},                          // through code page 437
      {"€", "KeyE", kAltGraph | kCtrl | kAlt, std::nullopt},   // the code page has none
      {"@", "KeyQ", kAltGraph | kCtrl | kAlt, Char('@')},      // AltGr types
      {"w", "KeyW", kCtrl, Char(kb::CtrlLetter('w'))},
      {"e", "KeyE", kCtrl, Char(kb::CtrlLetter('e'))},
      {"z", "KeyY", kCtrl, Char(kb::CtrlLetter('y'))},         // by the key's place, whatever the layout
      {"x", "KeyX", kAlt, Extended(kb::LetterScan('x'))},
      {"Enter", "Enter", 0, Char(kb::kEnter)},
      {"Enter", "NumpadEnter", kCtrl, Char(kb::kCtrlEnter)},
      {"Escape", "Escape", 0, Char(kb::kEsc)},
      {"Backspace", "Backspace", 0, Char(kb::kBackspace)},
      {"Backspace", "Backspace", kCtrl, Char(kb::kCtrlBackspace)},
      {"Tab", "Tab", 0, Char(kb::kTab)},
      {"Tab", "Tab", kShift, Extended(kb::kShiftTab)},
      {"ArrowUp", "ArrowUp", 0, Extended(kb::kUp)},
      {"ArrowLeft", "ArrowLeft", kCtrl, Extended(kb::kCtrlLeft)},
      {"ArrowRight", "ArrowRight", kCtrl, Extended(kb::kCtrlRight)},
      {"PageDown", "PageDown", 0, Extended(kb::kPgDn)},
      {"Delete", "Delete", 0, Extended(kb::kDel)},
      {"F1", "F1", 0, Extended(kb::kF1)},
      {"F10", "F10", 0, Extended(kb::kF10)},
      {"F12", "F12", 0, Extended(kb::kF12)},
      {"F3", "F3", kShift, Extended(kb::FunctionKey(3, kb::Modifier::kShift))},
      {"F13", "F13", 0, std::nullopt},
      {"Fn", "Fn", 0, std::nullopt},
      {"Unidentified", "", 0, std::nullopt},
      {"a", "KeyA", kCtrl | kAlt, Extended(kb::LetterScan('a'))},  // Alt first, as on a PC
      {"1", "Digit1", kCtrl, std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<Key> got = KeyForEvent(c.key, c.code, c.modifiers);
    SCOPED_TRACE(std::string(c.key) + " " + std::string(c.code) + " " + std::to_string(c.modifiers));
    ASSERT_EQ(got.has_value(), c.expected.has_value());
    if (got) {
      EXPECT_EQ(got->ascii, c.expected->ascii);
      EXPECT_EQ(got->scan, c.expected->scan);
    }
  }
}

}  // namespace
