// The questionnaires of the seven roles, asked in the panel of the role menu screen.
#pragma once

#include <cstdint>

namespace appgen {

// Fills the panel (columns 8 to 30, rows 7 to 17) with blanks on light grey.
void ClearPanel();

void AskAnsiSkills();
void AskVgaRipSkills();
void AskCodingSkills();
void AskMusicSkills();
void AskWritingTypes();
void AskAreaCodes();
void AskBoard();

// The questionnaire of role 1..7; other numbers ask nothing.
void AskRole(std::int16_t role);

}  // namespace appgen
