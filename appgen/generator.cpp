#include "appgen/generator.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "appgen/answers.h"
#include "appgen/applicant_form.h"
#include "appgen/application_file.h"
#include "appgen/field.h"
#include "appgen/questionnaires.h"
#include "pc/console.h"
#include "pc/dos.h"
#include "pc/machine.h"
#include "textui/bar_menu.h"
#include "textui/line_editor.h"
#include "textui/screen_slots.h"
#include "textui/text_effects.h"

namespace appgen {

namespace {

namespace console = pc::console;

constexpr std::int16_t kExitGenerator = 8;
constexpr std::uint8_t kClosingSection = 9;

void CopyToScreen(TextScreenImage image) { std::copy(image.begin(), image.end(), pc::ColourTextPage()); }

// Fades the DOS screen saved at the start back in, with its cursor.
void BackToDos() {
  textui::FadeOut();
  textui::RestoreScreen(1);
  textui::FadeIn();
  textui::ShowCursor();
}

}  // namespace

bool NameEveryHostTakes(std::string_view name) {
  constexpr std::string_view kRefused = "/\\:*?\"<>|";
  if (name.empty() || name.back() == '.' || name.back() == ' ') return false;  // Windows drops them
  const bool refusedCharacter = std::any_of(name.begin(), name.end(), [&](char ch) {
    const auto code = static_cast<unsigned char>(ch);
    return code < 0x20 || code == 0x7F || kRefused.find(ch) != std::string_view::npos;
  });
  if (refusedCharacter) return false;
  // A device's name names the device whatever extension follows it, and with
  // blanks before the extension: "NUL.TXT" and "CON .APP" are no files.
  std::string_view base = name.substr(0, name.find('.'));
  while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
  std::string upper;
  for (char ch : base) upper += (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 'a' + 'A') : ch;
  static constexpr std::string_view kDevices[] = {"CON", "PRN", "AUX", "NUL", "CLOCK$", "CONIN$", "CONOUT$"};
  if (std::find(std::begin(kDevices), std::end(kDevices), upper) != std::end(kDevices)) return false;
  // COM1-COM9 and LPT1-LPT9, the superscript digits of code page 437 included.
  const bool numbered = upper.size() == 4 && (upper.starts_with("COM") || upper.starts_with("LPT"));
  return !(numbered && ((upper[3] >= '1' && upper[3] <= '9') || upper[3] == '\xFD'));
}

bool InitialsNameAFile(std::string_view initials) {
  // A leading dot hides the file from a listing (and "." and ".." name
  // folders); a blank at either end is easily lost when the name is typed again.
  if (!initials.empty() && (initials.front() == '.' || initials.front() == ' ' || initials.back() == ' ')) {
    return false;
  }
  std::string name(initials);
  name += kFileNameSuffix;
  return NameEveryHostTakes(name);
}

void ShowScreen(TextScreenImage image) {
  textui::HideCursor();
  textui::FadeOut();
  CopyToScreen(image);
  textui::FadeIn();
  textui::ShowCursor();
}

void ShowTitle() {
  textui::HideCursor();
  textui::FadeOut();
  CopyToScreen(TitleScreen());
  textui::FadeIn();
  textui::Marquee(1, 15, 79, kMarqueeTitle, 175, true, false);
  textui::FlashText(kInitialsPrompt, 10, 16, false);
  textui::ShowCursor();
}

pc::ShortString<11> AskInitials() {
  ShowTitle();
  // The key that stopped the marquee is not an initial: drop it whole.
  if (console::ReadKey() == 0) console::ReadKey();
  console::TextColor(7);
  console::TextBackground(0);
  console::GotoXY(13, 18);
  console::Write(kFileNameSuffix);
  console::GotoXY(10, 20);
  console::TextColor(15);
  console::Write(kFileNotice);

  pc::ShortString<> initials = AskField(10, 18, 3);
  // Initials that would put the file elsewhere, or that no file name may
  // hold, are asked again rather than let anything be created or replaced.
  while (!InitialsNameAFile(initials)) {
    console::GotoXY(10, 22);
    console::TextColor(12);
    console::TextBackground(0);
    console::Write(kRefusedNotice);
    console::TextColor(15);  // as the notice above left it
    initials = AskField(10, 18, 3);
  }
  if (initials.empty()) {
    textui::HideCursor();
    BackToDos();
    pc::Exit(0);
  }
  pc::ShortString<11> name = initials;
  name += kFileNameSuffix;
  return name;
}

void AskNotes() {
  ShowScreen(NotesScreen());
  for (int k = 0; k < 4; ++k) {
    Answers.Notes[k] = AskField(24, 12 + k, 37).view();
    if (Answers.Notes[k].empty()) return;
  }
}

void ShowClosing() {
  ShowScreen(ClosingScreen());
  textui::HideCursor();
  console::ReadKey();
  BackToDos();
}

void RunGenerator() {
  pc::dos::SetCtrlBreak(false);
  ClearAnswers();
  textui::SaveScreen(1);
  const pc::ShortString<11> applicationFileName = AskInitials();
  ShowScreen(ApplicantScreen());
  AskApplicant();

  bool fileStarted = false;
  std::int16_t menuChoice = 1;
  ShowScreen(RoleMenuScreen());
  while (menuChoice != kExitGenerator) {
    textui::HideCursor();
    menuChoice = textui::BarMenu(menuChoice, 1, 8, 7, 0, 7, 15, 4);
    textui::ShowCursor();
    AskRole(menuChoice);
    WriteApplication(static_cast<std::uint8_t>(menuChoice), fileStarted, applicationFileName);
  }
  AskNotes();
  WriteApplication(kClosingSection, fileStarted, applicationFileName);
  ShowClosing();
}

}  // namespace appgen
