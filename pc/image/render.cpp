// What the monitor shows: the mode-13h frame or the text page as pixels.
#include "pc/bios.h"
#include "pc/clock.h"
#include "pc/display.h"
#include "pc/image/image.h"
#include "pc/memory.h"

namespace mvt::data {
extern const unsigned char Cp437Font[];
}

namespace pc::image {

namespace {

std::uint32_t Expand(std::uint8_t v) { return display::Expand(v & 0x3F); }

constexpr const auto& kAttributePalette = display::kAttributePalette;

// For each glyph row byte, the eight pixel masks (all ones where the bit is
// set), so that a row is drawn with two vector operations.
struct RowMasks {
  std::uint32_t m[256][8];
  constexpr RowMasks() : m{} {
    for (int bits = 0; bits < 256; ++bits) {
      for (int x = 0; x < 8; ++x) m[bits][x] = ((bits >> (7 - x)) & 1) ? 0xFFFFFFFFu : 0u;
    }
  }
};
constexpr RowMasks kRowMasks;

}  // namespace

Colours DacColours(const std::uint8_t* dac) {
  Colours colours;
  for (int i = 0; i < 256; ++i) {
    colours[i] = 0xFF000000u | (Expand(dac[3 * i]) << 16) | (Expand(dac[3 * i + 1]) << 8) | Expand(dac[3 * i + 2]);
  }
  return colours;
}

const std::uint8_t* Glyph(std::uint8_t ch) { return mvt::data::Cp437Font + ch * kCellHeight; }

CursorLines CursorScanLines(CursorShapeLines shape) {
  if (shape.hidden()) return {};
  int first = shape.start & 0x1F;
  int last = shape.end & 0x1F;
  if (first < 8 && last < 8) {
    // A shape for the 8-line cell of a colour card: line 7 (the bottom of
    // that cell) becomes line 14 of the 16-line one, so the underline cursor
    // 6-7 is 13-14 as the VGA BIOS sets it up.
    first = first == 0 ? 0 : 2 * first + 1;
    last = 2 * last;
  }
  if (last > kCellHeight - 1) last = kCellHeight - 1;
  if (first > last) return {};
  return {first, last};
}

void DrawFrame(const std::uint8_t* frame, const Colours& colours, std::uint32_t* out, std::size_t pitch) {
  DrawFrameRows(frame, colours, out, pitch, 0, kFrameHeight);
}

void DrawFrameRows(const std::uint8_t* frame, const Colours& colours, std::uint32_t* out, std::size_t pitch,
                   int firstRow, int endRow) {
  // One plain lookup a pixel through restrict-qualified pointers: the
  // compiler then knows the stores cannot change the table or the frame and
  // keeps the loop tight at every optimisation level (a local copy of the
  // table or a hand-unrolled body turn into stack traffic at -O3).
  const std::uint32_t* __restrict table = colours.data();
  for (int y = firstRow; y < endRow; ++y) {
    const std::uint8_t* __restrict src = frame + y * kFrameWidth;
    std::uint32_t* __restrict dst = out + y * pitch;
    for (int x = 0; x < kFrameWidth; ++x) dst[x] = table[src[x]];
  }
}

void DrawText(const TextScreen& screen, std::uint32_t* out, std::size_t pitch) {
  const Colours dac = DacColours(screen.dac);
  std::uint32_t colour[16];
  for (int c = 0; c < 16; ++c) colour[c] = dac[kAttributePalette[c]];
  const CursorLines cursor = CursorScanLines(screen.cursorShape);
  const bool showCursor = screen.cursorVisible && !cursor.empty() && screen.cursorColumn >= 0 &&
                          screen.cursorColumn < kTextColumns && screen.cursorRow >= 0 &&
                          screen.cursorRow < kTextRows;

  for (int row = 0; row < kTextRows; ++row) {
    for (int column = 0; column < kTextColumns; ++column) {
      const std::uint8_t* cell = screen.page + 2 * (row * kTextColumns + column);
      const display::CellLook cc = display::DecodeAttribute(cell[1], screen.monochrome, screen.blinkEnabled);
      const bool blinkedOff = cc.blink && !screen.blinkVisible;
      const std::uint32_t bg = colour[cc.bg];
      const std::uint32_t fg = blinkedOff ? bg : colour[cc.fg];
      const std::uint32_t diff = fg ^ bg;
      const std::uint8_t* glyph = Glyph(cell[0]);
      const bool cursorHere = showCursor && row == screen.cursorRow && column == screen.cursorColumn;
      std::uint32_t* dst = out + static_cast<std::size_t>(row) * kCellHeight * pitch + column * kCellWidth;
      std::uint32_t* lineStart = dst;
      for (int line = 0; line < kCellHeight; ++line, dst += pitch) {
        const std::uint32_t* mask = kRowMasks.m[glyph[line]];
        for (int x = 0; x < kCellWidth; ++x) dst[x] = bg ^ (diff & mask[x]);
      }
      if (cc.underline) {
        std::uint32_t* underline = lineStart + (kCellHeight - 2) * pitch;
        for (int x = 0; x < kCellWidth; ++x) underline[x] = fg;
      }
      if (cursorHere) {
        // The cursor takes the cell's foreground and does not blink with the text.
        const std::uint32_t c = colour[cc.fg];
        for (int line = cursor.first; line <= cursor.last; ++line) {
          std::uint32_t* scan = lineStart + line * pitch;
          for (int x = 0; x < kCellWidth; ++x) scan[x] = c;
        }
      }
    }
  }
}

TextScreen TextScreenOf(const display::State& state) {
  TextScreen screen;
  screen.page = state.page.data();
  screen.dac = state.dac.data();
  screen.monochrome = state.monochrome();
  screen.blinkEnabled = state.blink;
  screen.blinkVisible = state.blinkVisible;
  screen.cursorVisible = state.cursorVisible;
  screen.cursorRow = state.cursorRow;
  screen.cursorColumn = state.cursorColumn;
  screen.cursorShape = state.cursorShape;
  return screen;
}

Picture ToPicture(const std::uint32_t* pixels, int width, int height, std::size_t pitch) {
  Picture picture;
  picture.width = width;
  picture.height = height;
  picture.rgb.resize(static_cast<std::size_t>(width) * height * 3);
  std::uint8_t* dst = picture.rgb.data();
  for (int y = 0; y < height; ++y) {
    const std::uint32_t* src = pixels + y * pitch;
    for (int x = 0; x < width; ++x) {
      *dst++ = static_cast<std::uint8_t>(src[x] >> 16);
      *dst++ = static_cast<std::uint8_t>(src[x] >> 8);
      *dst++ = static_cast<std::uint8_t>(src[x]);
    }
  }
  return picture;
}

Picture RenderScreen(const display::State& state) {
  if (state.graphics()) {
    std::vector<std::uint32_t> pixels(kFrameWidth * kFrameHeight);
    DrawFrame(state.frame, DacColours(state.dac.data()), pixels.data(), kFrameWidth);
    return ToPicture(pixels.data(), kFrameWidth, kFrameHeight, kFrameWidth);
  }
  std::vector<std::uint32_t> pixels(kTextWidth * kTextHeight);
  DrawText(TextScreenOf(state), pixels.data(), kTextWidth);
  return ToPicture(pixels.data(), kTextWidth, kTextHeight, kTextWidth);
}

Picture RenderScreen(std::uint64_t frame) { return RenderScreen(display::Now(frame)); }

Picture RenderScreen() { return RenderScreen(clock::FrameAt(clock::Now())); }

}  // namespace pc::image
