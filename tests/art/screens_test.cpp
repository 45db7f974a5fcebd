// The places of the five screens that the generator writes over.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace mvt::data {
// These arrays are declared without bounds, so sizeof cannot give their length here; each one's
// byte count arrives in the matching constant below.
extern const unsigned char TitleScreenImage[], ApplicantScreenImage[], RoleMenuScreenImage[], NotesScreenImage[], ClosingScreenImage[];
extern const std::size_t TitleScreenImageSize, ApplicantScreenImageSize, RoleMenuScreenImageSize, NotesScreenImageSize, ClosingScreenImageSize;
}  // namespace mvt::data

namespace {

using namespace mvt::data;

// An attribute byte keeps the text colour in its low four bits and the background above them: 0x0F
// is colour 15 on 0, 0x70 colour 0 on 7.
constexpr unsigned char kWhiteOnBlack = 0x0F;
constexpr unsigned char kBlackOnGrey = 0x70;

// A view of a page that owns nothing. Columns and rows count from 1 and a cell is a character byte
// followed by its attribute, so column 41 of row 2 is at 2 * (80 + 40) = 240 and its attribute at
// 241. No range is checked: callers stay within 80 by 25.
struct Image {
  const unsigned char* bytes;
  unsigned char Char(int column, int row) const { return bytes[2 * (80 * (row - 1) + (column - 1))]; }
  unsigned char Attr(int column, int row) const { return bytes[2 * (80 * (row - 1) + (column - 1)) + 1]; }
  // Cells are read in page order, so a length that passes column 80 runs on into the next row.
  std::string Text(int column, int row, std::size_t length) const {
    std::string s;
    for (std::size_t i = 0; i < length; ++i) s += static_cast<char>(Char(column + static_cast<int>(i), row));
    return s;
  }
  // The cells of a field the programs type into: blanks, white on black.
  void ExpectField(int column, int row, int width) const {
    // EXPECT rather than ASSERT keeps the loop going, so one run reports every wrong cell of the
    // field.
    for (int x = column; x < column + width; ++x) {
      EXPECT_EQ(Char(x, row), ' ') << "column " << x << ", row " << row;
      EXPECT_EQ(Attr(x, row), kWhiteOnBlack) << "column " << x << ", row " << row;
    }
  }
};

const Image kTitle{TitleScreenImage}, kApplicant{ApplicantScreenImage}, kRoleMenu{RoleMenuScreenImage}, kNotes{NotesScreenImage},
    kClosing{ClosingScreenImage};

TEST(Screens, AreWholeTextPagesWithoutBlinkingCells) {
  const struct {
    const char* name;
    const unsigned char* bytes;
    std::size_t size;
  } screens[] = {{"title", TitleScreenImage, TitleScreenImageSize},
                 {"applicant", ApplicantScreenImage, ApplicantScreenImageSize},
                 {"rolemenu", RoleMenuScreenImage, RoleMenuScreenImageSize},
                 {"notes", NotesScreenImage, NotesScreenImageSize},
                 {"closing", ClosingScreenImage, ClosingScreenImageSize}};
  for (const auto& screen : screens) {
    // 80 columns by 25 rows by 2 bytes make 4000. The coordinates used by the other tests rely on
    // that size.
    ASSERT_EQ(screen.size, 4000u) << screen.name;
    // Starting at 1 and stepping by 2 visits the attribute bytes only. The cell in the message
    // counts from 0: byte 161 is cell 80, the first of row 2.
    for (std::size_t i = 1; i < screen.size; i += 2) {
      EXPECT_EQ(screen.bytes[i] & 0x80, 0) << screen.name << " cell " << i / 2;
    }
  }
}

TEST(TitleScreen, LogoRowsHoldOnlyBlockCharacters) {
  // Eight block and shade characters and the blank, nine in all.
  const std::string allowed("\xDB\xDC\xDF\xDD\xDE\xB0\xB1\xB2 ", 9);
  int solid = 0;
  for (int row = 4; row <= 14; ++row) {
    for (int column = 2; column <= 79; ++column) {
      const unsigned char c = kTitle.Char(column, row);
      EXPECT_NE(allowed.find(static_cast<char>(c)), std::string::npos) << "column " << column << ", row " << row;
      solid += c == 0xDB;
    }
  }
  // Blanks are allowed above, so an empty logo area would pass that check; the count of full
  // blocks rules it out.
  EXPECT_GT(solid, 100) << "the logo is missing";
}

TEST(TitleScreen, LowerRowsAreBlankWhiteOnBlack) {
  for (int row = 15; row <= 25; ++row) kTitle.ExpectField(1, row, 80);
}

TEST(ApplicantScreen, LabelsEndRightBeforeTheirFields) {
  const struct {
    const char* label;
    int row, field, width;
  } fields[] = {{"Alias:", 2, 47, 29},        {"Real Name:", 3, 51, 25}, {"Voice Number:", 4, 54, 12},
                {"Data Number:", 5, 53, 12}, {"Location:", 6, 50, 26}};
  // Labels start in column 41 and the field follows without a gap: "Alias:" has 6 letters, so its
  // field starts at 47 and, 29 wide, ends at 75.
  for (const auto& f : fields) {
    const std::string label = f.label;
    EXPECT_EQ(kApplicant.Text(41, f.row, label.size()), label);
    // This compares two entries of the table with each other, so a label edited without its field
    // column is noticed.
    EXPECT_EQ(41 + static_cast<int>(label.size()), f.field) << label;
    kApplicant.ExpectField(f.field, f.row, f.width);
  }
}

TEST(ApplicantScreen, ReferenceListsHaveNumberedFields) {
  const struct {
    const char* heading;
    int row;
  } lists[] = {{"Personal References", 8}, {"Board References ( With Area Codes)", 13}, {"Affiliations", 18}};
  for (const auto& list : lists) {
    const std::string heading = list.heading;
    EXPECT_EQ(kApplicant.Text(41, list.row, heading.size()), heading);
    // The three numbered rows lie right under the heading: for the heading in row 8 they are rows
    // 9 to 11. The number and colon take columns 41 and 42, and the field fills 43 to 75.
    for (int k = 1; k <= 3; ++k) {
      EXPECT_EQ(kApplicant.Text(41, list.row + k, 2), std::to_string(k) + ":");
      kApplicant.ExpectField(43, list.row + k, 33);
    }
  }
}

TEST(ApplicantScreen, FrameSurroundsTheHardwarePanel) {
  // The panel wipes columns 40 to 75 of rows 2 to 22; the frame around it stays.
  for (int row = 1; row <= 23; ++row) {
    // The sides include row 23, so the bottom loop only needs the columns between them, 39 to 76.
    EXPECT_NE(kApplicant.Char(38, row), ' ') << "row " << row;
    EXPECT_NE(kApplicant.Char(77, row), ' ') << "row " << row;
  }
  for (int column = 39; column <= 76; ++column) EXPECT_NE(kApplicant.Char(column, 23), ' ') << "column " << column;
}

TEST(RoleMenuScreen, RolesStandWhereTheMenuIsDrawn) {
  // Each item is padded to exactly 21 characters, the width read back below; a shorter string
  // would fail the comparison even with the right words.
  const char* items[] = {"    ANSi Artist      ", "   VGA/RIP Artist    ", "     Programmer      ",
                         "      Musician       ", "       Writer        ", "       Courier       ",
                         "  Distribution Site  ", "   Exit Generator    "};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(kRoleMenu.Text(8, 8 + i, 21), items[i]);
    for (int column = 8; column < 8 + 21; ++column) EXPECT_EQ(kRoleMenu.Attr(column, 8 + i), kBlackOnGrey);
  }
  // The heading may stand anywhere in columns 3 to 34 of its row, hence a search instead of an
  // exact comparison.
  const std::string heading = kRoleMenu.Text(3, 6, 32);
  EXPECT_NE(heading.find("Apply to us as:"), std::string::npos) << heading;
}

TEST(RoleMenuScreen, BoxInteriorIsLightGrey) {
  // The questionnaires clear columns 8 to 30 of rows 7 to 17 to light grey: the
  // whole inside of the box shares that background, so no seam shows.
  for (int row = 4; row <= 17; ++row) {
    for (int column = 3; column <= 34; ++column) {
      // Comparing the whole upper half with 7 also demands that bit 7 is clear: 0x7F passes, 0xF0
      // gives 15 and fails. The text colour is free.
      EXPECT_EQ(kRoleMenu.Attr(column, row) >> 4, 7) << "column " << column << ", row " << row;
    }
  }
}

TEST(RoleMenuScreen, NothingIsDrawnWhereTheQuestionnairesClear) {
  // Every questionnaire blanks columns 8 to 30 of rows 7 to 17 on light grey, and
  // the menu draws back only its items (columns 8 to 28 of rows 8 to 15): anything
  // else of the art in that panel would be gone after the first role.
  for (int row = 7; row <= 17; ++row) {
    for (int column = 8; column <= 30; ++column) {
      // What remains is rows 7, 16 and 17 in full and columns 29 and 30 beside the items, 69 + 16
      // = 85 cells.
      if (row >= 8 && row <= 15 && column <= 28) continue;
      EXPECT_EQ(kRoleMenu.Char(column, row), ' ') << "column " << column << ", row " << row;
      EXPECT_EQ(kRoleMenu.Attr(column, row) >> 4, 7) << "column " << column << ", row " << row;
    }
  }
}

TEST(NotesScreen, NumberedFieldsInTheFrame) {
  for (int k = 1; k <= 4; ++k) {
    // Field k is in row 11 + k, so the four take rows 12 to 15. Column 23 between the colon and
    // the field is left unchecked.
    EXPECT_EQ(kNotes.Text(21, 11 + k, 2), std::to_string(k) + ":");
    kNotes.ExpectField(24, 11 + k, 37);
  }
}

TEST(ClosingScreen, NamesTheGeneratorAndItsMakers) {
  std::string all;
  // The line break after each row keeps a name from being found half at the end of one row and
  // half at the start of the next.
  for (int row = 1; row <= 25; ++row) all += kClosing.Text(1, row, 80) + "\n";
  for (const char* text : {"Morvantine", "MvT", "Application Generator v2.0", "Quorvel", "Ashtil"}) {
    EXPECT_NE(all.find(text), std::string::npos) << text;
  }
}

}  // namespace
