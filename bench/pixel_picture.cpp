// The bytes the terminal backend sends to draw mode-13h snapshots (NAME.frame
// and NAME.dac, as the headless machine writes them) in pixels, one picture
// after the other as a run would, on a terminal of COLUMNS x ROWS cells of
// CELL_WIDTH x CELL_HEIGHT pixels (0 x 0: not told):
//   mvt_pixel_picture [--sizes] sixel|kitty COLUMNS ROWS CELL_WIDTH CELL_HEIGHT NAME...
// writes the bytes to standard output, or with --sizes how many each
// picture takes, a line each (kitty's beside chafa's, the README's xterm
// picture).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/snapshot_file.h"
#include "pc/display.h"
#include "pc/memory.h"
#include "pc/terminal/pixels.h"

int main(int argc, char** argv) {
  const bool sizes = argc > 1 && std::strcmp(argv[1], "--sizes") == 0;
  if (sizes) --argc, ++argv;
  const std::string mode = argc > 1 ? argv[1] : "";
  if (argc < 7 || (mode != "sixel" && mode != "kitty")) {
    std::fprintf(stderr,
                 "usage: mvt_pixel_picture [--sizes] sixel|kitty COLUMNS ROWS CELL_WIDTH CELL_HEIGHT NAME...\n");
    return 2;
  }
  using pc::terminal::PictureMode;
  pc::terminal::PixelPicture picture;
  picture.Layout(mode == "sixel" ? PictureMode::kSixel : PictureMode::kKitty, std::atoi(argv[2]), std::atoi(argv[3]),
                 {std::atoi(argv[4]), std::atoi(argv[5])}, 0, 0);
  if (!picture.Fits()) {
    std::fprintf(stderr, "mvt_pixel_picture: the picture does not fit those cells\n");
    return 1;
  }
  pc::display::State state;
  state.mode = 0x13;
  for (int k = 6; k < argc; ++k) {
    const std::string name = argv[k];
    const auto frame = ReadSnapshotFile((name + ".frame").c_str(), pc::kFrameBytes);
    const auto dac = ReadSnapshotFile((name + ".dac").c_str(), 768);
    state.frame = frame.data();
    std::copy(dac.begin(), dac.end(), state.dac.begin());
    std::string out;
    if (picture.Take(state)) picture.Encode(out);
    if (sizes) {
      std::printf("%zu\n", out.size());
    } else {
      std::fwrite(out.data(), 1, out.size(), stdout);
    }
  }
  return 0;
}
