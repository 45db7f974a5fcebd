#include "appgen/questionnaires.h"

#include <array>
#include <string>
#include <string_view>
#include <initializer_list>

#include "appgen/answers.h"
#include "appgen/field.h"
#include "pc/console.h"
#include "textui/check_list.h"
#include "textui/line_editor.h"

namespace appgen {

namespace {

namespace console = pc::console;

// One check list for every skill question of the generator.
textui::CheckListData SkillList;

void PanelColours() {
  console::TextColor(0);
  console::TextBackground(7);
}

// Writes a heading or label at (column, row), ending it with a line end.
void Label(int column, int row, std::string_view text) {
  console::GotoXY(column, row);
  console::Write(text);
  console::WriteLn();
}

void SkillHeading() {
  Label(8, 8, "Hit Space Bar on what ");
  Label(8, 9, "    you can you do:");
}

// Shows the items with their boxes cleared, lets the applicant tick them, and
// copies tick k into *flags[k].
void RunSkillList(std::initializer_list<std::string_view> items, std::initializer_list<bool*> flags) {
  textui::CheckListData& list = SkillList;
  list.Column = 8;
  list.Row = 11;
  list.NormFore = 0;
  list.NormBack = 7;
  list.HiFore = 15;
  list.HiBack = 4;
  list.Mark = '\xFE';
  list.Count = static_cast<std::uint8_t>(items.size());
  int k = 0;
  for (std::string_view item : items) list.Items[k++] = item;
  list.Ticks.fill(false);
  textui::CheckList(list);
  k = 0;
  for (bool* flag : flags) *flag = list.Ticks[k++];
}

void SkillQuestionnaire(std::initializer_list<std::string_view> items, std::initializer_list<bool*> flags) {
  textui::HideCursor();
  ClearPanel();
  PanelColours();
  SkillHeading();
  RunSkillList(items, flags);
  textui::ShowCursor();
}

// Three lines from row 11: a line is asked only after one that was not left
// empty; a line not asked keeps what an earlier run of the questionnaire put there.
template <typename List>
void ListQuestionnaire(std::string_view heading1, std::string_view heading2, List& list) {
  ClearPanel();
  PanelColours();
  Label(8, 8, heading1);
  Label(8, 9, heading2);
  PanelColours();
  for (int k = 0; k < 3; ++k) {
    if (k > 0 && list[k - 1].empty()) break;
    list[k] = AskField(8, 11 + k, 22).view();
  }
  ClearPanel();
}

}  // namespace

void ClearPanel() {
  console::TextBackground(7);
  const std::string blanks(23, ' ');
  for (int row = 7; row <= 17; ++row) {
    console::GotoXY(8, row);
    console::Write(blanks);
  }
}

void AskAnsiSkills() {
  AnswerStore& a = Answers;
  SkillQuestionnaire({"     Shading      ", "     Cartoon      ", "     Animation    "},
                     {&a.CanShade, &a.CanCartoon, &a.CanAnimate});
}

void AskVgaRipSkills() {
  AnswerStore& a = Answers;
  SkillQuestionnaire({"        VGA       ", "        RIP       "}, {&a.CanVga, &a.CanRip});
}

void AskCodingSkills() {
  AnswerStore& a = Answers;
  textui::HideCursor();
  ClearPanel();
  PanelColours();
  SkillHeading();
  RunSkillList({"      Pascal       ", "      C/C++        ", "      Assembler    "},
               {&a.CanPascal, &a.CanCpp, &a.CanAssembler});
  // The second list in the same place, headed in the colours the first one left.
  ClearPanel();
  SkillHeading();
  RunSkillList({"     VGA Graphics  ", "       Sound       "}, {&a.CanVgaCode, &a.CanSoundCode});
  textui::ShowCursor();
}

void AskMusicSkills() {
  AnswerStore& a = Answers;
  SkillQuestionnaire({"        MOD       ", "        S3M       ", "     Digitizing   "},
                     {&a.DoesMod, &a.DoesS3m, &a.DoesDigitizing});
}

void AskWritingTypes() { ListQuestionnaire("List three types of   ", "   writing you do:", Answers.WritingTypes); }

void AskAreaCodes() { ListQuestionnaire("List three area codes ", "   you call often:", Answers.AreaCodes); }

void AskBoard() {
  AnswerStore& a = Answers;
  ClearPanel();
  PanelColours();
  Label(8, 9, "Name:");
  a.BoardName = AskField(8, 10, 22).view();
  PanelColours();
  Label(8, 11, "Number:");
  a.BoardNumber = AskField(8, 12, 22).view();
  PanelColours();
  Label(8, 13, "NUP:");
  a.BoardNup = AskField(8, 14, 22).view();
  ClearPanel();
}

void AskRole(std::int16_t role) {
  switch (role) {
    case 1: AskAnsiSkills(); break;
    case 2: AskVgaRipSkills(); break;
    case 3: AskCodingSkills(); break;
    case 4: AskMusicSkills(); break;
    case 5: AskWritingTypes(); break;
    case 6: AskAreaCodes(); break;
    case 7: AskBoard(); break;
    default: break;
  }
}

}  // namespace appgen
