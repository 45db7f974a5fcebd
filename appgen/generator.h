// The generator's run: title and initials, the applicant form, the role menu
// loop with its file writes, the notes, the closing credits.
#pragma once

#include <string_view>

#include "appgen/screens.h"
#include "pc/short_string.h"

namespace appgen {

inline constexpr std::string_view kMarqueeTitle =
    "Application Generator v2.0 / Coded by Quorvel / ANSi's by Ashtil ";
inline constexpr std::string_view kInitialsPrompt = "Enter maximum three initials to go by (CR/Quits)";
inline constexpr std::string_view kFileNameSuffix = "-MVT.APP";
inline constexpr std::string_view kFileNotice = "File will be created in current directory.";
// Shown under the notice when the initials cannot name a file here.
inline constexpr std::string_view kRefusedNotice =
    "Initials may not hold / \\ : * ? \" < > | nor start with a dot or blank";

// The whole run after start-up.
void RunGenerator();

// Hides the cursor, fades out, copies the image onto the colour text page,
// fades in and shows the cursor again.
void ShowScreen(TextScreenImage image);
void ShowTitle();
// Returns the application file name; on empty initials brings the DOS screen
// back and ends the program with exit code 0.
pc::ShortString<11> AskInitials();
void AskNotes();
void ShowClosing();

// Whether the initials name a file in the current directory: no path
// separator, no drive colon, no control character, none of the characters
// that DOS and Windows file names may not hold, no hidden or blank ends, and
// a name (initials and suffix) that NameEveryHostTakes.
bool InitialsNameAFile(std::string_view initials);

// Whether DOS, Windows and Linux all take `name` as a file of the current
// folder, so that a file written on one can be copied to the others: none of
// < > : " / \ | ? * nor a control character, no dot or blank at its end, and
// not a device's name (CON, PRN, AUX, NUL, COM1-COM9, LPT1-LPT9 and the
// like), with any extension.
bool NameEveryHostTakes(std::string_view name);

}  // namespace appgen
