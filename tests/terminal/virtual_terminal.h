// A terminal state machine (libvterm) that the backend's output is fed to and
// read back from, cell by cell.
#pragma once

#include <vterm.h>

#include <cstdint>
#include <string_view>

namespace terminal_test {

// Both forms of a colour are kept: fg and bg hold the RGB value even when the cell was painted
// from the palette, and the index tells a palette colour from a direct one that looks the same.
struct ReadCell {
  char32_t ch;
  std::uint32_t fg, bg;  // 0xRRGGBB
  int fgIndex, bgIndex;  // palette index, -1 for an RGB colour
  bool blink;
  bool underline;
};

// Owns the VTerm, which the destructor frees together with its screen. Copying is deleted because
// two owners would free it twice, and because libvterm holds this object's address for its
// callbacks.
class VirtualTerminal {
 public:
  VirtualTerminal(int rows = 25, int columns = 80) : vt_(vterm_new(rows, columns)) {
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    // Static because libvterm keeps the pointer and not a copy of the table. The slots go by
    // position, and the fourth is the one for terminal properties.
    static const VTermScreenCallbacks callbacks = {
        nullptr, nullptr, nullptr, &VirtualTerminal::SetProperty, nullptr, nullptr, nullptr, nullptr};
    // Set before the reset below, so that the properties the reset announces already reach
    // SetProperty.
    vterm_screen_set_callbacks(screen_, &callbacks, this);
    vterm_screen_enable_altscreen(screen_, 1);
    vterm_screen_reset(screen_, 1);
  }
  ~VirtualTerminal() { vterm_free(vt_); }
  VirtualTerminal(const VirtualTerminal&) = delete;
  VirtualTerminal& operator=(const VirtualTerminal&) = delete;

  void Feed(std::string_view bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }

  ReadCell At(int row, int column) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row, column}, &cell);
    ReadCell read{};
    // An erased cell holds 0 and reads as a blank. Combining characters after the first code point
    // are dropped.
    read.ch = cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]);
    read.blink = cell.attrs.blink != 0;
    read.underline = cell.attrs.underline != 0;
    // Read the indexes before the conversion below, which turns the colours into RGB in place and
    // loses them.
    read.fgIndex = VTERM_COLOR_IS_INDEXED(&cell.fg) ? cell.fg.indexed.idx : -1;
    read.bgIndex = VTERM_COLOR_IS_INDEXED(&cell.bg) ? cell.bg.indexed.idx : -1;
    vterm_screen_convert_color_to_rgb(screen_, &cell.fg);
    vterm_screen_convert_color_to_rgb(screen_, &cell.bg);
    read.fg = static_cast<std::uint32_t>(cell.fg.rgb.red << 16 | cell.fg.rgb.green << 8 | cell.fg.rgb.blue);
    read.bg = static_cast<std::uint32_t>(cell.bg.rgb.red << 16 | cell.bg.rgb.green << 8 | cell.bg.rgb.blue);
    return read;
  }

  VTermPos CursorPosition() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return pos;
  }
  bool cursorVisible() const { return cursorVisible_; }
  int cursorShape() const { return cursorShape_; }
  bool altScreen() const { return altScreen_; }

 private:
  // Static to fit the C callback type; user is the object given to vterm_screen_set_callbacks. The
  // property decides which member of the value union is valid, and 1 reports it as handled.
  static int SetProperty(VTermProp prop, VTermValue* value, void* user) {
    auto* self = static_cast<VirtualTerminal*>(user);
    if (prop == VTERM_PROP_CURSORVISIBLE) self->cursorVisible_ = value->boolean != 0;
    if (prop == VTERM_PROP_CURSORSHAPE) self->cursorShape_ = value->number;
    if (prop == VTERM_PROP_ALTSCREEN) self->altScreen_ = value->boolean != 0;
    return 1;
  }

  VTerm* vt_;
  VTermScreen* screen_;
  bool cursorVisible_ = true;
  int cursorShape_ = VTERM_PROP_CURSORSHAPE_BLOCK;
  bool altScreen_ = false;
};

}  // namespace terminal_test
