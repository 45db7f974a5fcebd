// The bytes the terminal backend's kitty picture sends for each of a list
// of mode-13h snapshots (NAME.frame and NAME.dac, as the headless machine
// writes them), over a `columns` x `rows` terminal, one line a snapshot:
//   mvt_kitty_bytes COLUMNS ROWS NAME...
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/snapshot_file.h"
#include "pc/display.h"
#include "pc/memory.h"
#include "pc/terminal/pixels.h"

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: mvt_kitty_bytes COLUMNS ROWS NAME...\n");
    return 2;
  }
  pc::terminal::PixelPicture picture;
  picture.Layout(pc::terminal::PictureMode::kKitty, std::atoi(argv[1]), std::atoi(argv[2]), {}, 0, 0);
  pc::display::State state;
  state.mode = 0x13;
  for (int k = 3; k < argc; ++k) {
    const std::string name = argv[k];
    const auto frame = ReadSnapshotFile((name + ".frame").c_str(), pc::kFrameBytes);
    const auto dac = ReadSnapshotFile((name + ".dac").c_str(), 768);
    state.frame = frame.data();
    std::copy(dac.begin(), dac.end(), state.dac.begin());
    std::string out;
    if (picture.Take(state)) picture.Encode(out);
    std::printf("%zu\n", out.size());
  }
  return 0;
}
