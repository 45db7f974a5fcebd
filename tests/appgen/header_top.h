// The 32 lines that open every application file's header, before the
// applicant's answers: the logo, the title, where to upload it, the rule.
#pragma once

#include <string>
#include <vector>

#include "appgen/screens.h"
#include "appgen/upload_settings.h"

namespace appgen_test {

// Header lines 1 to 32 as the file holds them (code page 437): they hold no answer.
inline std::vector<std::string> HeaderTop() {
  std::vector<std::string> lines(3);
  const appgen::TextScreenImage title = appgen::TitleScreen();
  for (int row = 4; row <= 14; ++row) {
    std::string logo;
    for (int column = 2; column <= 79; ++column)
      logo.push_back(static_cast<char>(title[2 * (80 * (row - 1) + column - 1)]));
    lines.push_back(logo);
  }
  const std::string rule = "\xFE" + std::string(78, '\xC4') + "\xFE";
  for (const std::string& line : std::vector<std::string>{
           "                     Application Generator v2.0",
           "                          Written by Quorvel",
           "",
           "",
           "",
           " Upload this Application to: ",
           "",
           std::string(11, ' ') + std::string(appgen::UploadBoardName) + " " + std::string(appgen::UploadBoardPhone),
           "",
           std::string(22, ' ') + "Alias: " + std::string(appgen::UploadAlias),
           std::string(19, ' ') + "Password: " + std::string(appgen::UploadPassword) + "  ",
           "",
           "",
           " If you want your application to recieve any SERIOUS consideration,",
           "    Include some of your work.. The more the better!",
           "",
           rule,
           "",
       }) {
    lines.push_back(line);
  }
  return lines;
}

}  // namespace appgen_test
