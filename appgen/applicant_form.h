// The applicant's personal details, references, affiliations and hardware.
#pragma once

namespace appgen {

// Asks everything on the applicant screen (already shown) and fills Answers.
void AskApplicant();
// Wipes the inside of the applicant box cell by cell and titles the hardware panel.
void HardwarePanel();

}  // namespace appgen
