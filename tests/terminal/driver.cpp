// A small program on the machine for driving the terminal backend from tmux:
// a screen of art, a fade of the DAC out and in, a marquee along the bottom,
// and every key read echoed as the BIOS delivers it.
//
// Argument: a file to write the process id to. Keys with a job of their own:
// q ends, x exits with code 3, f fails a file operation, a aborts, s crashes.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "pc/bios.h"
#include "pc/console.h"
#include "pc/dos.h"
#include "pc/machine.h"
#include "pc/memory.h"
#include "pc/ports.h"

namespace {

void Put(int column, int row, std::uint8_t ch, std::uint8_t attr) {
  const auto offset = static_cast<std::uint16_t>(2 * ((row - 1) * 80 + (column - 1)));
  pc::Poke(pc::kColourTextSegment, offset, ch);
  pc::Poke(pc::kColourTextSegment, static_cast<std::uint16_t>(offset + 1), attr);
}

void PutText(int column, int row, const std::string& text, std::uint8_t attr) {
  for (std::size_t k = 0; k < text.size(); ++k) Put(column + static_cast<int>(k), row, static_cast<std::uint8_t>(text[k]), attr);
}

void DrawArt() {
  // Shaded bands in every colour, framed with double lines.
  static const std::uint8_t kShades[] = {0xB0, 0xB1, 0xB2, 0xDB, 0xB2, 0xB1};
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const auto colour = static_cast<std::uint8_t>(1 + (column + row / 3) / 6 % 15);
      Put(column, row, kShades[(column + row) % 6], static_cast<std::uint8_t>(colour | ((row / 4) % 8) << 4));
    }
  }
  for (int column = 2; column <= 79; ++column) {
    Put(column, 2, 0xCD, 0x1F);
    Put(column, 20, 0xCD, 0x1F);
  }
  for (int row = 3; row <= 19; ++row) {
    Put(1, row, 0xBA, 0x1F);
    Put(80, row, 0xBA, 0x1F);
    for (int column = 2; column <= 79; ++column) Put(column, row, 0x20, 0x17);
  }
  Put(1, 2, 0xC9, 0x1F);
  Put(80, 2, 0xBB, 0x1F);
  Put(1, 20, 0xC8, 0x1F);
  Put(80, 20, 0xBC, 0x1F);
  PutText(30, 4, "\x10 terminal driver \x11", 0x1E);
  PutText(10, 8, "Glyphs: \x01\x02\x03\x04\x05\x06 \x7F \x80\x81\x82 \xE0\xE1\xE2 \xB0\xB1\xB2\xDB", 0x1B);
  PutText(10, 10, "Blinking:", 0x17);
  PutText(20, 10, "BLINK", 0x8C);
}

void SetDac(int entry, int r, int g, int b) {
  pc::Out(pc::kDacWriteIndex, static_cast<std::uint8_t>(entry));
  pc::Out(pc::kDacData, static_cast<std::uint8_t>(r));
  pc::Out(pc::kDacData, static_cast<std::uint8_t>(g));
  pc::Out(pc::kDacData, static_cast<std::uint8_t>(b));
}

void Fade() {
  std::uint8_t start[192];
  for (int k = 0; k < 192; ++k) start[k] = pc::Dac()[k];
  for (int level : {48, 32, 16, 0, 16, 32, 48, 63}) {
    for (int e = 0; e < 64; ++e) {
      SetDac(e, start[3 * e] * level / 63, start[3 * e + 1] * level / 63, start[3 * e + 2] * level / 63);
    }
    pc::console::Delay(15);
  }
}

std::string Hex(std::uint8_t b) {
  char buf[4];
  std::snprintf(buf, sizeof buf, "%02X", b);
  return buf;
}

void Program() {
  const auto& args = pc::Arguments();
  if (!args.empty()) {
    if (std::FILE* f = std::fopen(args[0].c_str(), "w")) {
      std::fprintf(f, "%d\n", static_cast<int>(getpid()));
      std::fclose(f);
    }
  }
  pc::SetCursorShape(0x20, 0x20);
  DrawArt();
  Fade();
  const std::string marquee = "   Greetings to every scener who still reads the bottom line...   ";
  std::size_t shift = 0;
  std::string echoed;
  PutText(10, 6, "READY", 0x1A);
  pc::SetCursorShape(6, 7);
  pc::console::GotoXY(10, 14);
  for (;;) {
    while (!pc::console::KeyPressed()) {
      for (int column = 1; column <= 80; ++column) {
        Put(column, 25, static_cast<std::uint8_t>(marquee[(shift + static_cast<std::size_t>(column)) % marquee.size()]), 0x1E);
      }
      ++shift;
      pc::console::Delay(175);
    }
    const std::uint8_t ch = pc::console::ReadKey();
    std::string key = Hex(ch);
    if (ch == 0) key += " " + Hex(pc::console::ReadKey());
    echoed += key + " ";
    if (echoed.size() > 66) echoed.erase(0, echoed.size() - 66);
    PutText(3, 12, "Keys: " + echoed + std::string(66 - echoed.size(), ' '), 0x1F);
    switch (ch) {
      case 'q': return;
      case 'x': pc::Exit(3);
      case 'f': {
        pc::dos::TextFile file;
        pc::dos::Rewrite(file, "no/such/folder/FILE.APP");
        break;
      }
      case 'a': std::abort();
      case 's': std::raise(SIGSEGV); break;
      case 'i': pc::SetCursorShape(3, 7); break;  // the half block
      case 'h': pc::SetCursorShape(0x20, 0x20); break;
      default: break;
    }
  }
}

const pc::Description kDriver{.name = "driver", .backend = "terminal", .withoutHost = "no terminal"};

}  // namespace

int main(int argc, char** argv) { return pc::Run(argc, argv, kDriver, Program); }
