// Draws a mode-13h snapshot (NAME.frame and NAME.dac, as the headless machine
// writes them) as the loader shows it in a terminal of COLUMNS x ROWS cells:
// the terminal backend composes the frame into cells in 24-bit colour (or,
// with --16, in the 16 basic colours, which the terminal is taken to show as
// the CGA's) and encodes them, a terminal emulator (libvterm) takes those
// bytes, and each of its cells is drawn 8 x 16 pixels in the 8 x 16 font:
//   mvt_terminal_picture [--16] COLUMNS ROWS NAME.frame NAME.dac OUT.png
// The same snapshot gives the same picture, byte for byte.
#include <vterm.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/snapshot_file.h"
#include "pc/cp437.h"
#include "pc/image/image.h"
#include "pc/terminal/picture.h"

namespace {

std::uint32_t Rgb(VTermScreen* screen, VTermColor colour) {
  vterm_screen_convert_color_to_rgb(screen, &colour);
  return static_cast<std::uint32_t>(colour.rgb.red << 16 | colour.rgb.green << 8 | colour.rgb.blue);
}

}  // namespace

int main(int argc, char** argv) {
  const bool basic = argc > 1 && std::string(argv[1]) == "--16";
  if (basic) {
    --argc;
    ++argv;
  }
  const int columns = argc == 6 ? std::atoi(argv[1]) : 0, rows = argc == 6 ? std::atoi(argv[2]) : 0;
  if (columns < 80 || rows < 25 || columns > 1000 || rows > 1000) {
    std::fprintf(stderr, "usage: mvt_terminal_picture [--16] COLUMNS(80-1000) ROWS(25-1000) NAME.frame NAME.dac OUT.png\n");
    return 2;
  }
  using namespace pc::image;
  const auto frame = ReadSnapshotFile(argv[3], kFrameWidth * kFrameHeight);
  const auto dac = ReadSnapshotFile(argv[4], 768);

  // What the backend writes for this frame on a terminal it knows nothing of.
  const auto mode = basic ? pc::terminal::ColourMode::kBasic16 : pc::terminal::ColourMode::kTrueColour;
  pc::terminal::Screen screen;
  pc::terminal::FrameComposer(mode).Compose(screen, frame.data(), dac.data(), columns, rows);
  std::string bytes;
  pc::terminal::Encoder(mode).Encode(screen, bytes);

  VTerm* vt = vterm_new(rows, columns);
  vterm_set_utf8(vt, 1);
  VTermScreen* shown = vterm_obtain_screen(vt);
  vterm_screen_reset(shown, 1);
  for (int i = 0; i < 16; ++i) {
    const pc::display::Rgb c = pc::terminal::BasicColour(i);
    VTermColor colour;
    vterm_color_rgb(&colour, c.r, c.g, c.b);
    vterm_state_set_palette_color(vterm_obtain_state(vt), i, &colour);
  }
  vterm_input_write(vt, bytes.data(), bytes.size());

  const int width = columns * kCellWidth, height = rows * kCellHeight;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      VTermScreenCell cell{};
      vterm_screen_get_cell(shown, VTermPos{row, column}, &cell);
      const std::uint32_t fg = Rgb(shown, cell.fg), bg = Rgb(shown, cell.bg);
      const char32_t ch = cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]);
      // The upper and left half blocks exactly half, as a terminal draws
      // them; the rest through the font.
      const bool upper = ch == U'\u2580', left = ch == U'\u258C';
      const int code = upper || left ? 0 : pc::cp437::FromUnicode(ch);
      const std::uint8_t* glyph = Glyph(static_cast<std::uint8_t>(code < 0 ? '?' : code));
      for (int y = 0; y < kCellHeight; ++y) {
        for (int x = 0; x < kCellWidth; ++x) {
          const bool on = upper  ? y < kCellHeight / 2
                          : left ? x < kCellWidth / 2
                                 : ((glyph[y] >> (7 - x)) & 1) != 0;
          pixels[static_cast<std::size_t>((row * kCellHeight + y) * width + column * kCellWidth + x)] =
              0xFF000000u | (on ? fg : bg);
        }
      }
    }
  }
  vterm_free(vt);
  if (!WritePng(argv[5], ToPicture(pixels.data(), width, height, static_cast<std::size_t>(width)))) {
    std::fprintf(stderr, "cannot write %s\n", argv[5]);
    return 1;
  }
  return 0;
}
