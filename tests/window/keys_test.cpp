// The window's key presses as the PC keys the programs read.
#include <gtest/gtest.h>

#include "pc/window/keys.h"

namespace {

using pc::window::KeyForPress;

// A key yields either a character with scan code 0 or, for extended keys, character 0 with a scan
// code: Tab is 0x09 and 0, Shift+Tab 0 and 0x0F. Ctrl with a letter gives its place in the
// alphabet, so z becomes 26 = 0x1A, while Alt with a letter gives a scan code.
TEST(KeyForPress, GivesCharactersAndScanCodes) {
  struct Case {
    SDL_Keycode sym;
    Uint16 mod;
    std::uint8_t ascii, scan;
  } cases[] = {
      {SDLK_RETURN, 0, 0x0D, 0},      {SDLK_KP_ENTER, 0, 0x0D, 0},  {SDLK_ESCAPE, 0, 0x1B, 0},
      {SDLK_BACKSPACE, 0, 0x08, 0},   {SDLK_TAB, 0, 0x09, 0},       {SDLK_TAB, KMOD_LSHIFT, 0, 0x0F},
      {SDLK_UP, 0, 0, 0x48},          {SDLK_DOWN, 0, 0, 0x50},      {SDLK_LEFT, 0, 0, 0x4B},
      {SDLK_RIGHT, 0, 0, 0x4D},       {SDLK_HOME, 0, 0, 0x47},      {SDLK_END, 0, 0, 0x4F},
      {SDLK_PAGEUP, 0, 0, 0x49},      {SDLK_PAGEDOWN, 0, 0, 0x51},  {SDLK_INSERT, 0, 0, 0x52},
      {SDLK_DELETE, 0, 0, 0x53},      {SDLK_F1, 0, 0, 0x3B},        {SDLK_F5, 0, 0, 0x3F},
      {SDLK_F10, 0, 0, 0x44},         {SDLK_F11, 0, 0, 0x85},       {SDLK_F12, 0, 0, 0x86},
      {SDLK_LEFT, KMOD_LCTRL, 0, 0x73}, {SDLK_RIGHT, KMOD_RCTRL, 0, 0x74},
      {SDLK_HOME, KMOD_LCTRL, 0, 0x77}, {SDLK_END, KMOD_LCTRL, 0, 0x75}, {SDLK_PAGEUP, KMOD_LCTRL, 0, 0x84},
      {SDLK_PAGEDOWN, KMOD_LCTRL, 0, 0x76}, {SDLK_UP, KMOD_LCTRL, 0, 0x8D}, {SDLK_DOWN, KMOD_LCTRL, 0, 0x91},
      {SDLK_INSERT, KMOD_LCTRL, 0, 0x92}, {SDLK_DELETE, KMOD_LCTRL, 0, 0x93}, {SDLK_TAB, KMOD_LCTRL, 0, 0x94},
      {SDLK_F1, KMOD_LSHIFT, 0, 0x54}, {SDLK_F10, KMOD_LCTRL, 0, 0x67}, {SDLK_F11, KMOD_LALT, 0, 0x8B},
      {SDLK_F12, KMOD_LSHIFT, 0, 0x88},
      {SDLK_a, KMOD_LCTRL, 0x01, 0},  {SDLK_z, KMOD_RCTRL, 0x1A, 0}, {SDLK_c, KMOD_LCTRL, 0x03, 0},
      {SDLK_x, KMOD_LALT, 0, 0x2D},   {SDLK_q, KMOD_LALT, 0, 0x10},
      // The keypad: cursor keys without Num Lock.
      {SDLK_KP_8, 0, 0, 0x48},        {SDLK_KP_3, 0, 0, 0x51},      {SDLK_KP_PERIOD, 0, 0, 0x53},
  };
  for (const Case& c : cases) {
    const auto key = KeyForPress(c.sym, c.mod);
    // Stops here on a missing key, since the checks below read through the optional.
    ASSERT_TRUE(key.has_value()) << SDL_GetKeyName(c.sym) << " mod " << c.mod;
    EXPECT_EQ(key->ascii, c.ascii) << SDL_GetKeyName(c.sym) << " mod " << c.mod;
    EXPECT_EQ(key->scan, c.scan) << SDL_GetKeyName(c.sym) << " mod " << c.mod;
  }
}

// These presses give no key here because their characters arrive as text input; answering both
// would type them twice. Keypad 8 belongs here only with Num Lock on, and Shift by itself gives
// nothing.
TEST(KeyForPress, LeavesTypedCharactersToTheTextInput) {
  const std::pair<SDL_Keycode, Uint16> typed[] = {
      {SDLK_a, 0}, {SDLK_a, KMOD_LSHIFT}, {SDLK_SPACE, 0}, {SDLK_1, 0}, {SDLK_KP_8, KMOD_NUM}, {SDLK_LSHIFT, 0},
  };
  for (const auto& [sym, mod] : typed) {
    EXPECT_FALSE(KeyForPress(sym, mod).has_value()) << SDL_GetKeyName(sym) << " mod " << mod;
  }
  // Text is held back while Ctrl or the left Alt is down, as those combinations are delivered by
  // KeyForPress. The right Alt must let it through, or characters such as @ could not be typed on
  // some layouts.
  EXPECT_FALSE(pc::window::TextSuppressed(KMOD_LSHIFT));
  EXPECT_FALSE(pc::window::TextSuppressed(KMOD_RALT)) << "AltGr types";
  EXPECT_TRUE(pc::window::TextSuppressed(KMOD_LCTRL));
  EXPECT_TRUE(pc::window::TextSuppressed(KMOD_LALT));
}

}  // namespace

namespace {

TEST(TypedText, BecomesCodePage437) {
  EXPECT_EQ(pc::window::TypedText("abc XYZ~"), "abc XYZ~");
  EXPECT_EQ(pc::window::TypedText("é£ñ"), "\x82\x9C\xA4");
  EXPECT_EQ(pc::window::TypedText("€x"), "x") << "what the code page lacks is dropped";
  // The face has code 0x01, which a program would read as Ctrl+A.
  EXPECT_EQ(pc::window::TypedText("☺"), "") << "typing never makes a control character";
}

}  // namespace
