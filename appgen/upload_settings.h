// Where the applicant uploads the file: the group's board and its guest
// account. Set when the program is configured, written into every header.
#pragma once

#include <string_view>

namespace appgen {

extern const std::string_view UploadBoardName;
extern const std::string_view UploadBoardPhone;
extern const std::string_view UploadAlias;
extern const std::string_view UploadPassword;

}  // namespace appgen
