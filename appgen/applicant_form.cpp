#include "appgen/applicant_form.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "appgen/answers.h"
#include "appgen/field.h"
#include "pc/console.h"
#include "textui/bar_menu.h"
#include "textui/check_list.h"
#include "textui/line_editor.h"

namespace appgen {

namespace {

namespace console = pc::console;

struct HardwareQuestion {
  std::string_view prompt;  // 35 characters, so that each covers the one before
  std::int16_t kind;        // the bar menu's item list
  pc::ShortString<> AnswerStore::*answer;
  std::array<std::string_view, 6> values;  // the bare words of items 1..6
};

const std::array<HardwareQuestion, 4> kHardware = {{
    {"Please choose your modem speed..   ", 2, &AnswerStore::ModemSpeed,
     {"2400", "4800", "9600", "14.4k", "19.2k", "28.8k"}},
    {"Please choose your computer type.. ", 3, &AnswerStore::ComputerType,
     {"8088", "80286", "80386sx", "80386dx", "80486sx", "80486dx"}},
    {"Please choose your graphics card.. ", 4, &AnswerStore::GraphicsCard,
     {"Monochrome", "CGA", "EGA", "VGA", "SVGA", "XGA"}},
    {"Please choose your sound card..    ", 5, &AnswerStore::SoundCard,
     {"PC Speaker", "Disney Sound Card", "Adlib", "Sound Blaster", "Sound Blaster PRO", "GUS"}},
}};

// The phone field at (column, row), then the finished number over it, so
// that the dashes fill the two cells the field leaves between its groups.
pc::ShortString<> AskPhone(int column, int row) {
  console::GotoXY(column, row);
  console::TextColor(15);
  console::TextBackground(0);
  pc::ShortString<> number = textui::PhoneField('X');
  console::GotoXY(column, row);
  textui::WritePadded(number, 10);
  return number;
}

// Three lines at column 43 from `firstRow`: a line is asked only after a
// line that was not left empty.
template <typename List>
void AskReferences(List& list, int firstRow) {
  for (int k = 0; k < 3; ++k) {
    if (k > 0 && list[k - 1].empty()) return;
    list[k] = AskField(43, firstRow + k, 33).view();
  }
}

}  // namespace

void HardwarePanel() {
  console::TextBackground(0);
  for (int row = 2; row <= 22; ++row) {
    for (int column = 40; column <= 75; ++column) {
      console::GotoXY(column, row);
      console::Write(" ");
      console::Delay(1);
    }
  }
  console::TextColor(15);
  console::TextBackground(0);
  console::GotoXY(40, 4);
  console::Write("Hardware Configuration");
  console::WriteLn();
  console::TextColor(8);
}

void AskApplicant() {
  AnswerStore& a = Answers;
  a.Alias = AskField(47, 2, 29).view();
  a.RealName = AskField(51, 3, 25).view();
  a.VoiceNumber = AskPhone(54, 4).view();
  a.DataNumber = AskPhone(53, 5).view();
  a.Location = AskField(50, 6, 26).view();
  AskReferences(a.UserRefs, 9);
  AskReferences(a.BoardRefs, 14);
  AskReferences(a.Affiliations, 19);

  // One selection for all four menus: each opens on the item chosen before.
  std::int16_t selection = 1;
  textui::HideCursor();
  HardwarePanel();
  for (const HardwareQuestion& question : kHardware) {
    console::GotoXY(40, 6);
    console::TextColor(15);
    console::Write(question.prompt);
    console::WriteLn();
    selection = textui::BarMenu(selection, question.kind, 48, 11, 7, 0, 15, 4);
    a.*question.answer = question.values[selection - 1];
  }
  textui::ShowCursor();
}

}  // namespace appgen
