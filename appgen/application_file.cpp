/*
 * Turns the answers into the plain text file the applicant uploads. The first call of a run
 * creates the file and writes the header with the logo, upload details, personal data and
 * hardware; that call and later ones then append one block chosen by number. The blocks are built
 * from small helpers that write whole lines, so spacing is decided by how those helpers follow one
 * another. Answers is read at the moment of each call, so a questionnaire must have stored its
 * results before its block is written.
 */
#include "appgen/application_file.h"

#include <string>
#include <string_view>

#include "appgen/answers.h"
#include "appgen/screens.h"
#include "appgen/upload_settings.h"
#include "pc/dos.h"

namespace appgen {

namespace {

namespace dos = pc::dos;

constexpr std::string_view kVersion = "v2.0";
constexpr std::string_view kGeneratorLine = "                     Application Generator ";
constexpr std::string_view kWrittenBy = "                          Written by Quorvel";

// Code page 437: a small filled square at each end of 78 single horizontal lines.
const std::string& RuleLine() {
  static const std::string rule = "\xFE" + std::string(78, '\xC4') + "\xFE";
  return rule;
}

// The line's parts one after another at their own lengths, then CR LF.
void Line(dos::TextFile& file, std::string_view first = {}, std::string_view second = {}) {
  // An empty part is skipped, so an unanswered question still yields its label and a line end, and
  // a call without parts gives a bare line end.
  if (!first.empty()) dos::Write(file, first);
  if (!second.empty()) dos::Write(file, second);
  dos::WriteLn(file);
}

void EmptyLines(dos::TextFile& file, int count) {
  for (int i = 0; i < count; ++i) dos::WriteLn(file);
}

// Used twice in a full run: under the logo in the header and as the last lines of the closing
// section.
void Credits(dos::TextFile& file) {
  Line(file, kGeneratorLine, kVersion);
  Line(file, kWrittenBy);
}

// Takes six lines whatever was answered: title, blank, three entries, blank. An empty entry keeps
// its number. The list needs at least three entries, since the loop count is fixed by the labels
// and not by the list.
void NumberedList(dos::TextFile& file, std::string_view title, const auto& list) {
  static constexpr std::string_view kLabels[] = {"                  1:  ", "                  2:  ",
                                                 "                  3:  "};
  Line(file, title);
  EmptyLines(file, 1);
  for (int k = 0; k < 3; ++k) Line(file, kLabels[k], list[k]);
  EmptyLines(file, 1);
}

// The line count does not depend on the answers, because empty ones still get their line. The
// three lists account for 3 x 6 = 18 of the 66 lines; adding or dropping a line here makes the
// count given in the header file untrue.
void WriteHeader(dos::TextFile& file) {
  const AnswerStore& a = Answers;
  EmptyLines(file, 3);
  // LogoLine counts from 1, so the loop runs 1 to 11 rather than 0 to 10.
  for (int k = 1; k <= kLogoLines; ++k) Line(file, LogoLine(k));
  Credits(file);
  EmptyLines(file, 3);
  Line(file, " Upload this Application to: ");
  EmptyLines(file, 1);
  // This line has four parts and Line takes two, so the first three go out without a line end and
  // the closing Line call adds the phone number and ends it.
  dos::Write(file, std::string(11, ' '));
  dos::Write(file, UploadBoardName);
  dos::WriteChar(file, ' ');
  Line(file, UploadBoardPhone);
  EmptyLines(file, 1);
  Line(file, std::string(22, ' ') + "Alias: ", UploadAlias);
  dos::Write(file, std::string(19, ' ') + "Password: ");
  Line(file, UploadPassword, "  ");
  EmptyLines(file, 2);
  Line(file, " If you want your application to recieve any SERIOUS consideration,");
  Line(file, "    Include some of your work.. The more the better!");
  EmptyLines(file, 1);
  Line(file, RuleLine());
  EmptyLines(file, 1);
  Line(file, "              Alias:  ", a.Alias);
  Line(file, "          Real Name:  ", a.RealName);
  Line(file, "       Phone Number:  ", a.VoiceNumber);
  Line(file, "        Data Number:  ", a.DataNumber);
  Line(file, "        City, State:  ", a.Location);
  EmptyLines(file, 2);
  Line(file, "      Computer Type:  ", a.ComputerType);
  Line(file, "      Graphics Card:  ", a.GraphicsCard);
  Line(file, "         Sound Card:  ", a.SoundCard);
  Line(file, "        Modem Speed:  ", a.ModemSpeed);
  EmptyLines(file, 1);
  Line(file, RuleLine());
  EmptyLines(file, 1);
  NumberedList(file, "User References:", a.UserRefs);
  NumberedList(file, "Board References:", a.BoardRefs);
  NumberedList(file, "Affiliations:", a.Affiliations);
  Line(file, RuleLine());
  EmptyLines(file, 1);
}

// One skill line, `alias` + `text`, when the flag is set.
void Skill(dos::TextFile& file, bool flag, std::string_view alias, std::string_view text) {
  if (flag) Line(file, alias, text);
}

// The blank after the rule is not the only one before the next heading: WriteApplication adds one
// at its end and SectionStart opens with another, so two consecutive role sections stand three
// blank lines apart.
void SectionEnd(dos::TextFile& file) {
  EmptyLines(file, 1);
  Line(file, RuleLine());
  EmptyLines(file, 1);
}

void SectionStart(dos::TextFile& file, std::string_view heading) {
  EmptyLines(file, 1);
  Line(file, heading);
  EmptyLines(file, 1);
}

// Picks the block by the role menu's item number, with 9 added for the notes. Nothing remembers
// which roles were written, so choosing a role twice in the menu appends its section twice, the
// second time with the newer answers.
void WriteRoleBlock(dos::TextFile& file, std::uint8_t role) {
  const AnswerStore& a = Answers;
  const std::string_view alias = a.Alias;
  switch (role) {
    case 1:
      SectionStart(file, "ANSi Application to MvT");
      Skill(file, a.CanShade, alias, " can shade.");
      Skill(file, a.CanCartoon, alias, " can cartoon.");
      Skill(file, a.CanAnimate, alias, " can animate.");
      SectionEnd(file);
      break;
    case 2:
      SectionStart(file, "VGA Application to MvT");
      Skill(file, a.CanVga, alias, " can do VGA.");
      Skill(file, a.CanRip, alias, " can do RIP.");
      SectionEnd(file);
      break;
    case 3:
      SectionStart(file, "Coding Application to MvT");
      Skill(file, a.CanPascal, alias, " can use Pascal.");
      Skill(file, a.CanCpp, alias, " can use C/C++.");
      Skill(file, a.CanAssembler, alias, " can use Assembler.");
      Skill(file, a.CanVgaCode, alias, " can do VGA.");
      Skill(file, a.CanSoundCode, alias, " can do sound.");
      SectionEnd(file);
      break;
    case 4:
      // The formats stand under the heading without the alias.
      SectionStart(file, "Music Application to MvT");
      Skill(file, a.DoesMod, {}, " MOD");
      Skill(file, a.DoesS3m, {}, " S3M");
      Skill(file, a.DoesDigitizing, {}, " Digitized");
      SectionEnd(file);
      break;
    case 5:
      SectionStart(file, "Lit. Application to MvT");
      Line(file, alias, " writes:");
      // All three entries are written, so types not entered leave blank lines and the section
      // keeps its length. The area codes below work the same way.
      for (const auto& type : a.WritingTypes) Line(file, type);
      SectionEnd(file);
      break;
    case 6:
      SectionStart(file, "Courier Application to MvT");
      Line(file, alias, " calls:");
      for (const auto& code : a.AreaCodes) Line(file, code);
      SectionEnd(file);
      break;
    case 7:
      // The board section has no heading of its own.
      EmptyLines(file, 1);
      dos::Write(file, alias);
      dos::Write(file, " runs a board called ");
      dos::Write(file, a.BoardName);
      dos::WriteChar(file, '.');
      dos::WriteLn(file);
      dos::Write(file, "Board Number is ");
      dos::Write(file, a.BoardNumber);
      dos::Write(file, " and the NUP is ");
      dos::Write(file, a.BoardNup);
      dos::WriteChar(file, '.');
      dos::WriteLn(file);
      SectionEnd(file);
      break;
    case 9:
      // Stands right after the empty line that ended the previous call.
      Line(file, "Notes:");
      EmptyLines(file, 1);
      // Writes four lines even if fewer notes were entered, because the applicant's first empty
      // note ends the asking and the rest stay empty.
      for (const auto& note : a.Notes) Line(file, note);
      SectionEnd(file);
      Credits(file);
      break;
    default:
      break;  // Exit Generator: the final empty line alone
  }
}

}  // namespace

// The caller owns fileStarted and must pass the same variable for the whole run; a fresh false
// would replace the file and lose the earlier blocks.
void WriteApplication(std::uint8_t role, bool& fileStarted, pc::ShortString<> applicationFileName) {
  dos::TextFile file;
  if (!fileStarted) {
    dos::Rewrite(file, applicationFileName);
    WriteHeader(file);
    fileStarted = true;
    dos::Close(file);
  }
  // Reached on the first call too, after the header was written and the file closed, so each block
  // goes through the same append path. The file is closed again before returning and is not held
  // open while the next questionnaire is on screen.
  dos::Append(file, applicationFileName);
  WriteRoleBlock(file, role);
  // Written for every role number. Choosing Exit Generator at once therefore gives the 66 header
  // lines and this blank one, after which the closing section is appended.
  dos::WriteLn(file);
  dos::Close(file);
}

}  // namespace appgen
